// A trigger pair stands from step to step while neither side moves. Each case below changes one
// side in a way that must be noticed (or leaves it be, so the pair of the step before is
// used), and checks every step against where the shapes really are.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::GameObject;
using engine::vec3;
using engine::World;
using physics_test::AddBody;
using physics_test::AddBox;
using physics_test::AddSphere;
using physics_test::Count;
using physics_test::EventLog;
using physics_test::kStep;
using physics_test::Listen;
using physics_test::MakeObject;

constexpr int kStepsPerBeat = 3;  // the later steps of a beat find nothing moved

// A still trigger "Gate" (a 2 m box at the origin, inside "Holder") and its partner "Other".
struct Scene {
  World world;
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  GameObject* holder = nullptr;
  GameObject* gate = nullptr;
  GameObject* other = nullptr;

  Scene() {
    engine::PhysicsWorld::Of(world).SetGravity({0, 0, 0});
    holder = MakeObject(world, "Holder", {0, 0, 0});
    gate = world.CreateObject("Gate", &holder->transform());
    AddBox(gate, {2, 2, 2}, true);
    Listen(gate, log);
  }
  // The partner replaced by a fresh one in the same frame: the old collider's slot is freed at
  // once and the new collider takes it.
  GameObject* Replace(vec3 position) {
    other->SetActive(false);
    other = MakeObject(world, "Other", position);
    return other;
  }
};

// One change, then kStepsPerBeat steps, each of which must tell the gate `pairs` times that Other
// stays (two for a body with two colliders in the gate).
struct Beat {
  std::function<void(Scene&)> change;
  int pairs;
};

struct ReuseCase {
  const char* name;
  std::function<void(Scene&)> build;  // makes Other
  std::vector<Beat> beats;
};

void PrintTo(const ReuseCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsTriggerReuse : public testing::TestWithParam<ReuseCase> {};

TEST_P(PhysicsTriggerReuse, EveryStepMatchesTheShapesAsTheyAre) {
  const ReuseCase& c = GetParam();
  Scene scene;
  c.build(scene);
  for (std::size_t b = 0; b < c.beats.size(); ++b) {
    if (c.beats[b].change) c.beats[b].change(scene);
    for (int step = 0; step < kStepsPerBeat; ++step) {
      scene.log->clear();
      scene.world.Step(kStep);
      EXPECT_EQ(Count(*scene.log, "stay Gate<-Other"), c.beats[b].pairs)
          << "beat " << b << ", step " << step << " of it";
    }
  }
}

void Nothing(Scene&) {}
auto MoveOther(vec3 p) {
  return [p](Scene& s) { s.other->transform().SetPosition(p); };
}
auto MoveHolder(vec3 p) {
  return [p](Scene& s) { s.holder->transform().SetPosition(p); };
}
auto ResizeGate(vec3 size) {
  return [size](Scene& s) { s.gate->GetComponent<engine::BoxCollider>()->size = size; };
}

// Near the gate's corner at (1, 1, 0) the bounding boxes always meet, so the pair stays a candidate
// and only the shapes tell in from out: a half-metre ball is clear of the corner by 0.07 m at kOut
// and reaches 0.08 m past it at kIn.
constexpr vec3 kOut{1.4f, 1.4f, 0};
constexpr vec3 kIn{1.3f, 1.3f, 0};
constexpr vec3 kOutBeside{1.4f, 0, 1.4f};  // the same at the corner (1, 0, 1)
constexpr vec3 kInBeside{1.3f, 0, 1.3f};
constexpr vec3 kEdgeNear{1.35f, 1.35f, 0};  // 0.495 m from the corner

enum class Body { None, Kinematic, Dynamic };

auto Ball(bool trigger, Body body, vec3 at = kOut, float radius = 0.5f) {
  return [=](Scene& s) {
    s.other = MakeObject(s.world, "Other", at);
    AddSphere(s.other, radius, trigger);
    if (body != Body::None) AddBody(s.other, body == Body::Kinematic);
  };
}

// A kinematic body of two half-metre balls, at x - 1 and x + 1 of its object.
void Pair(Scene& s) {
  s.other = MakeObject(s.world, "Other", kOut + vec3{1, 0, 0});
  for (float x : {-1.0f, 1.0f}) AddSphere(s.other, 0.5f)->center = {x, 0, 0};
  AddBody(s.other, true);
}
auto SetFirstRadius(float radius) {
  return [radius](Scene& s) { s.other->GetComponents<engine::SphereCollider>()[0]->radius = radius; };
}

// The partner moves in and out while the gate stands still.
const std::vector<Beat> kInAndOut = {
    {Nothing, 0},
    {MoveOther(kIn), 1},
    {Nothing, 1},
    {MoveOther(kOut), 0},
    {MoveOther(kIn), 1},
    {MoveOther(kOut), 0},
    {Nothing, 0},
    {MoveOther(kInBeside), 1},
    {MoveOther(kOutBeside), 0},
    {MoveOther({0, 0, 0}), 1},
    {MoveOther({3, 0, 0}), 0},  // bounding boxes apart: the gate's candidates lose it
    {Nothing, 0},
    {MoveOther(kIn), 1},  // and gain it back from afar
    {Nothing, 1},
    {MoveOther({0, 5, 0}), 0},
    {MoveOther({0, 0, 0}), 1},
};

auto ShowOther(bool shown) {
  return [shown](Scene& s) { s.other->SetActive(shown); };
}
auto DropBody(Scene& s) {
  s.world.Destroy(s.other->GetComponent<engine::Rigidbody>());
}

// The partner leaves and comes back, or changes what it is, while it stands in the gate.
const std::vector<Beat> kInPlace = {
    {Nothing, 1},
    {ShowOther(false), 0},
    {Nothing, 0},
    {ShowOther(true), 1},
    {Nothing, 1},
};

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsTriggerReuse,
    testing::Values(
        ReuseCase{"SolidWithoutBodyMoves", Ball(false, Body::None), kInAndOut},
        ReuseCase{"KinematicMoves", Ball(false, Body::Kinematic), kInAndOut},
        ReuseCase{"DynamicIsPlaced", Ball(false, Body::Dynamic), kInAndOut},
        ReuseCase{"TriggerMoves", Ball(true, Body::None), kInAndOut},
        // The same with the partner in the lower slot, so the pair is the partner's to test.
        ReuseCase{"TriggerBeforeTheGateMoves",
                  [](Scene& s) {
                    s.gate->SetActive(false);
                    Ball(true, Body::None)(s);
                    s.gate->SetActive(true);
                  },
                  kInAndOut},
        ReuseCase{"SolidHiddenAndShown", Ball(false, Body::None, kIn), kInPlace},
        ReuseCase{"KinematicHiddenAndShown", Ball(false, Body::Kinematic, kIn), kInPlace},
        ReuseCase{"TriggerHiddenAndShown", Ball(true, Body::None, kIn), kInPlace},
        ReuseCase{"KinematicLosesItsBody",
                  Ball(false, Body::Kinematic, kIn),
                  {{Nothing, 1}, {DropBody, 1}, {Nothing, 1}, {MoveOther({3, 0, 0}), 0}, {MoveOther(kIn), 1}}},
        ReuseCase{"SolidGainsABody",
                  Ball(false, Body::None, kIn),
                  {{Nothing, 1},
                   {[](Scene& s) { AddBody(s.other, true); }, 1},
                   {Nothing, 1},
                   {MoveOther({3, 0, 0}), 0},
                   {MoveOther(kIn), 1}}},
        // The gate moves (by its parent, its own transform untouched) and the ball stands.
        ReuseCase{"GateRidesItsParent",
                  Ball(false, Body::None),
                  {{Nothing, 0},
                   {MoveHolder({0.1f, 0.1f, 0}), 1},
                   {Nothing, 1},
                   {MoveHolder({0, 0, 0}), 0},
                   {MoveHolder({0.1f, 0.1f, 0}), 1}}},
        // Turned 45 degrees about z the gate is a diamond whose edge passes 0.34 m from the ball.
        // The gate moves away and stands; the ball then comes to it, and goes where it was.
        ReuseCase{"BallMeetsTheGateWhereItWentTo",
                  Ball(false, Body::None, {3, 0, 0}),
                  {{Nothing, 0},
                   {MoveHolder({5, 0, 0}), 0},
                   {Nothing, 0},
                   {MoveOther(kIn + vec3{5, 0, 0}), 1},
                   {MoveOther(kIn), 0},
                   {MoveOther(kOut + vec3{5, 0, 0}), 0},
                   {MoveOther(kInBeside + vec3{5, 0, 0}), 1}}},
        ReuseCase{"GateTurned",
                  Ball(false, Body::None, kIn),
                  {{Nothing, 1},
                   {[](Scene& s) {
                      s.gate->transform().SetLocalEulerAngles({0, 0, 45});
                    },
                    0},
                   {Nothing, 0},
                   {[](Scene& s) {
                      s.gate->transform().SetLocalEulerAngles({0, 0, 0});
                    },
                    1}}},
        ReuseCase{"GateGivenAnotherParent",
                  [](Scene& s) {
                    Ball(false, Body::None)(s);
                    MakeObject(s.world, "Shelf", {0.1f, 0.1f, 0});
                  },
                  {{Nothing, 0},
                   {[](Scene& s) { s.gate->transform().SetParent(&s.world.Find("Shelf")->transform(), false); }, 1},
                   {Nothing, 1},
                   {[](Scene& s) { s.gate->transform().SetParent(&s.holder->transform(), false); }, 0}}},
        // Shapes change where they stand.
        ReuseCase{"GateResized",
                  Ball(false, Body::None),
                  {{Nothing, 0}, {ResizeGate({2.4f, 2.4f, 2}), 1}, {Nothing, 1}, {ResizeGate({2, 2, 2}), 0}}},
        ReuseCase{"GateCentreShifted",
                  Ball(false, Body::None),
                  {{Nothing, 0},
                   {[](Scene& s) {
                      s.gate->GetComponent<engine::BoxCollider>()->center = {0.2f, 0.2f, 0};
                    },
                    1},
                   {Nothing, 1}}},
        ReuseCase{"GateParentScaled",
                  Ball(false, Body::None),
                  {{Nothing, 0},
                   {[](Scene& s) {
                      s.holder->transform().SetLocalScale({1.2f, 1.2f, 1});
                    },
                    1},
                   {Nothing, 1},
                   {[](Scene& s) {
                      s.holder->transform().SetLocalScale({1, 1, 1});
                    },
                    0}}},
        ReuseCase{"BallRadiusChanges",
                  Ball(false, Body::None),
                  {{Nothing, 0},
                   {[](Scene& s) { s.other->GetComponent<engine::SphereCollider>()->radius = 0.6f; }, 1},
                   {Nothing, 1},
                   {[](Scene& s) { s.other->GetComponent<engine::SphereCollider>()->radius = 0.5f; }, 0}}},
        // A collider gone and its slot taken by another at the same place, which answers otherwise.
        ReuseCase{"SlotTakenBySmallerBall",
                  Ball(false, Body::None, kEdgeNear, 0.6f),
                  {{Nothing, 1}, {[](Scene& s) { AddSphere(s.Replace(kEdgeNear), 0.4f); }, 0}, {Nothing, 0}}},
        ReuseCase{"SlotTakenByLargerBall",
                  Ball(false, Body::None, kEdgeNear, 0.4f),
                  {{Nothing, 0}, {[](Scene& s) { AddSphere(s.Replace(kEdgeNear), 0.6f); }, 1}, {Nothing, 1}}},
        ReuseCase{"GateSlotTakenByWiderGate",
                  Ball(false, Body::None, kEdgeNear, 0.4f),
                  {{Nothing, 0},
                   {[](Scene& s) {
                      s.gate->SetActive(false);
                      s.gate = s.world.CreateObject("Gate", &s.holder->transform());
                      AddBox(s.gate, {2.4f, 2.4f, 2}, true);
                      Listen(s.gate, s.log);
                    },
                    1},
                   {Nothing, 1}}},
        // A body made of two colliders: each is a pair of its own.
        ReuseCase{"CompoundMoves",
                  Pair,
                  {{Nothing, 0},
                   {MoveOther(kIn + vec3{1, 0, 0}), 1},  // the first ball at the corner
                   {Nothing, 1},
                   {MoveOther(kOut + vec3{1, 0, 0}), 0},
                   {MoveOther({0, 1.3f, 0}), 2},  // one over each top edge
                   {MoveOther({0, 1.6f, 0}), 0},
                   {MoveOther({-2.3f, 1.3f, 0}), 1}}},  // the second ball at the other corner
        ReuseCase{"CompoundPartResized",
                  Pair,
                  {{Nothing, 0}, {SetFirstRadius(0.6f), 1}, {Nothing, 1}, {SetFirstRadius(0.5f), 0}}},
        ReuseCase{"CompoundScaled",
                  Pair,
                  {{Nothing, 0},
                   {[](Scene& s) { s.other->transform().SetLocalScale(engine::vec3(1.2f)); }, 1},
                   {Nothing, 1}}},
        ReuseCase{"GatePassesAStillCompound",
                  Pair,
                  {{Nothing, 0}, {MoveHolder({0.1f, 0.1f, 0}), 1}, {Nothing, 1}, {MoveHolder({0, 0, 0}), 0}}}),
    [](const testing::TestParamInfo<ReuseCase>& p) { return std::string(p.param.name); });

// The simulation alone moves a dynamic body: nothing touches its transform between steps.
TEST(PhysicsTriggerReuseFalling, ABallDroppingThroughAStillZoneIsInsideExactlyWhileItOverlaps) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* floor = MakeObject(world, "Floor", {0, -0.5f, 0});
  AddBox(floor, {20, 1, 20});
  GameObject* zone = MakeObject(world, "Zone", {0, 3, 0});
  AddBox(zone, {2, 1, 2}, true);  // y from 2.5 to 3.5
  Listen(zone, log);
  constexpr float kRadius = 0.25f;
  GameObject* ball = MakeObject(world, "Ball", {0, 5, 0});
  AddSphere(ball, kRadius);
  AddBody(ball, false);

  int insideSteps = 0;
  for (int step = 0; step < 150; ++step) {
    log->clear();
    world.Step(kStep);
    float y = ball->transform().position().y;
    float gap = std::abs(y - 3.0f) - 0.5f - kRadius;
    if (std::abs(gap) < 0.01f) continue;  // grazing: either answer is right
    bool inside = gap < 0.0f;
    insideSteps += inside ? 1 : 0;
    EXPECT_EQ(Count(*log, "stay Zone<-Ball"), inside ? 1 : 0) << "step " << step << " y=" << y;
  }
  EXPECT_GT(insideSteps, 2);
  EXPECT_LT(ball->transform().position().y, kRadius + 0.05f);  // it came to rest on the floor
}

}  // namespace
