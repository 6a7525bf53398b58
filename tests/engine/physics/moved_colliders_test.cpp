// The physics world reads the transforms of the colliders it is told have moved, and those only.
// Each case takes a way a collider's pose changes, or a way the colliders on one object come and
// go, and checks that the gate (a still trigger) and a character's sweep see the pose as it is.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::GameObject;
using engine::vec3;
using engine::World;
using physics_test::AddBox;
using physics_test::AddSphere;
using physics_test::Count;
using physics_test::EventLog;
using physics_test::kStep;
using physics_test::Listen;
using physics_test::MakeObject;

constexpr vec3 kFar{6, 0, 0};
constexpr vec3 kInGate{0, 0, 0};

// A still trigger "Gate" (2 m box at the origin) and "Other" far from it, under "Holder".
struct Scene {
  World world;
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  GameObject* holder = nullptr;
  GameObject* other = nullptr;

  Scene() {
    engine::PhysicsWorld::Of(world).SetGravity({0, 0, 0});
    GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
    AddBox(gate, {2, 2, 2}, true);
    Listen(gate, log);
    holder = MakeObject(world, "Holder", {0, 0, 0});
    other = world.CreateObject("Other", &holder->transform());
    other->transform().SetLocalPosition(kFar);
  }
  int StaysAfterAStep() {
    log->clear();
    world.Step(kStep);
    return Count(*log, "stay Gate<-Other");
  }
};

struct MovedCase {
  const char* name;
  std::function<void(Scene&)> build;  // colliders on Other (and elsewhere), steps taken
  std::function<void(Scene&)> move;   // then, between steps, Other ends up in the gate
  int pairs;                          // stays the gate hears in the step after
};

void PrintTo(const MovedCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsMovedColliders : public testing::TestWithParam<MovedCase> {};

TEST_P(PhysicsMovedColliders, TheGateSeesOtherWhereItIsNow) {
  const MovedCase& c = GetParam();
  Scene s;
  c.build(s);
  ASSERT_EQ(s.StaysAfterAStep(), 0);
  c.move(s);
  EXPECT_EQ(s.StaysAfterAStep(), c.pairs);
  EXPECT_EQ(s.StaysAfterAStep(), c.pairs);  // and keeps seeing it there
}

void OneBall(Scene& s) {
  AddSphere(s.other, 0.3f);
}
void TwoBalls(Scene& s) {
  AddSphere(s.other, 0.3f);
  AddSphere(s.other, 0.2f)->center = {0, 0.3f, 0};
}
void MoveOther(Scene& s) {
  s.other->transform().SetLocalPosition(kInGate);
}
void MoveHolder(Scene& s) {
  s.holder->transform().SetPosition(-kFar);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsMovedColliders,
    testing::Values(
        MovedCase{"ItsOwnTransformMoved", OneBall, MoveOther, 1},
        MovedCase{"ItsParentMoved", OneBall, MoveHolder, 1},
        // Someone reads its pose between two moves from above: the second must still be told.
        MovedCase{"ItsParentMovedTwiceAroundARead",
                  OneBall,
                  [](Scene& s) {
                    s.holder->transform().SetPosition({0, 5, 0});
                    s.other->transform().position();
                    MoveHolder(s);
                  },
                  1},
        MovedCase{"TwoCollidersOnIt", TwoBalls, MoveOther, 2},
        // One of its two colliders destroyed: the other still hears of its object's moves.
        MovedCase{"OneOfTwoDestroyed",
                  [](Scene& s) {
                    TwoBalls(s);
                    s.StaysAfterAStep();
                    s.world.Destroy(s.other->GetComponents<engine::SphereCollider>()[0]);
                  },
                  MoveOther,
                  1},
        MovedCase{"OneOfTwoDisabled",
                  [](Scene& s) {
                    TwoBalls(s);
                    s.StaysAfterAStep();
                    s.other->GetComponents<engine::SphereCollider>()[1]->SetEnabled(false);
                  },
                  MoveOther,
                  1},
        // The freed place goes to a collider elsewhere, which must not take the first one's moves.
        MovedCase{"OneOfTwoDestroyedAndItsPlaceTaken",
                  [](Scene& s) {
                    TwoBalls(s);
                    s.StaysAfterAStep();
                    s.world.Destroy(s.other->GetComponents<engine::SphereCollider>()[0]);
                    s.StaysAfterAStep();
                    AddSphere(MakeObject(s.world, "Elsewhere", {-6, 0, 0}), 0.3f);
                  },
                  MoveOther,
                  1},
        MovedCase{"AddedToAnObjectThatMovesInTheSameFrame",
                  [](Scene&) {},
                  [](Scene& s) {
                    OneBall(s);
                    MoveOther(s);
                  },
                  1},
        MovedCase{"ShownAgainWhereItWasMovedWhileHidden",
                  [](Scene& s) {
                    OneBall(s);
                    s.StaysAfterAStep();
                    s.other->SetActive(false);
                    s.StaysAfterAStep();
                  },
                  [](Scene& s) {
                    MoveHolder(s);
                    s.other->SetActive(true);
                  },
                  1}),
    [](const testing::TestParamInfo<MovedCase>& p) { return std::string(p.param.name); });

// Between fixed steps a character's sweep meets a wall where the wall was moved to this frame.
TEST(PhysicsMovedWall, ASweepMeetsAWallMovedOrAddedSinceTheLastStep) {
  for (bool added : {false, true}) {
    SCOPED_TRACE(added ? "added" : "moved");
    World world;
    GameObject* character = MakeObject(world, "Character", {0, 0, 0});
    auto* shape = AddSphere(character, 0.5f);
    GameObject* wall = MakeObject(world, "Wall", {10, 0, 0});
    if (!added) AddBox(wall, {1, 4, 4});
    world.Step(kStep);
    wall->transform().SetPosition({2, 0, 0});  // its face at x = 1.5
    if (added) AddBox(wall, {1, 4, 4});
    const vec3 got = engine::PhysicsWorld::Of(world).ResolveMove(*shape, {0, 0, 0}, {4, 0, 0});
    EXPECT_NEAR(got.x, 1.0f, 0.01f);
  }
}

}  // namespace
