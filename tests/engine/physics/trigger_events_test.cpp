/*
 * Checks when trigger volumes report enter, stay and exit, who hears it and in what order. The
 * tests build a small world, attach probes that append to one shared log, advance the world with
 * fixed steps and compare the logged lines with the expected ones. Because the probes on different
 * objects write to the same log, its order is the delivery order across the whole scene, and
 * clearing it narrows a check to the steps that follow. Parameter structs carry the variations,
 * some as functions that build a shape or take an object out of the simulation and bring it back.
 * The last group runs code inside a handler, so the world changes while events are still being
 * delivered.
 */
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

// --- a body moving through a trigger ---------------------------------------------------------

enum class Mover { KinematicSolid, SolidWithoutBody, Trigger };

class PhysicsThroughTheGate : public testing::TestWithParam<Mover> {};

// Walks the ball through the gate in steps of 0.3 and works out independently, from x alone, which
// events are due. Both objects carry a probe, so the gate's and the ball's view of the same pair
// are checked against the same prediction.
TEST_P(PhysicsThroughTheGate, OneEnterAStayPerOverlappingStepOneExit) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, log);
  constexpr float kRadius = 0.5f;
  GameObject* ball = MakeObject(world, "Ball", {-3.1f, 0, 0});
  // The three movers differ only here and on the next line: a trigger sphere without a body, a
  // solid sphere without a body, or a solid sphere with a kinematic body. The events expected are
  // the same for all of them.
  AddSphere(ball, kRadius, GetParam() == Mover::Trigger);
  if (GetParam() == Mover::KinematicSolid) AddBody(ball, true);
  Listen(ball, log);

  int overlappingSteps = 0;
  bool wasInside = false;
  for (int step = 0; step < 24; ++step) {
    float x = -3.1f + 0.3f * static_cast<float>(step);
    ball->transform().SetPosition({x, 0, 0});
    // Cleared every time round, so the counts below belong to this single step and an event one
    // step early or late fails.
    log->clear();
    world.Step(kStep);
    // The expectations rest on one fixed step per call. If a frame ran none or two, the stay
    // counts would mean something else, so the test stops here.
    ASSERT_EQ(world.time().fixedStepCount, static_cast<std::uint64_t>(step + 1));

    // With a reach of 1.5, the first x inside is -1.3 at step 6 and the last is 1.4 at step 15.
    // The nearest positions outside are -1.6 and 1.7, so no sample sits close enough to the edge
    // for rounding to decide it.
    bool inside = std::abs(x) < 1.0f + kRadius;  // the box's half width plus the radius
    overlappingSteps += inside ? 1 : 0;
    SCOPED_TRACE("step " + std::to_string(step) + " x=" + std::to_string(x));
    for (const char* side : {"Gate<-Ball", "Ball<-Gate"}) {
      EXPECT_EQ(Count(*log, std::string("enter ") + side), inside && !wasInside ? 1 : 0);
      EXPECT_EQ(Count(*log, std::string("stay ") + side), inside ? 1 : 0);
      // The step that reports the exit reports no stay, since stay is expected only while inside.
      EXPECT_EQ(Count(*log, std::string("exit ") + side), !inside && wasInside ? 1 : 0);
    }
    wasInside = inside;
  }
  // Steps 6 to 15 make ten. Without this check, a path that missed the gate would satisfy the loop
  // with zeros throughout.
  EXPECT_EQ(overlappingSteps, 10);  // the path really crossed the gate
}

INSTANTIATE_TEST_SUITE_P(Movers, PhysicsThroughTheGate,
                         testing::Values(Mover::KinematicSolid, Mover::SolidWithoutBody, Mover::Trigger));

// --- leaving the simulation while inside -----------------------------------------------------

struct Leaving {
  const char* name;
  bool actOnGate;  // else on the ball
  bool deferred;   // a destroy: the object lives on until the end of the frame
  std::function<void(World&, GameObject&)> leave;
  // An empty function tests false, which is how the test knows to stop before the return half.
  std::function<void(World&, GameObject&)> comeBack;  // empty when there is no way back
};

void PrintTo(const Leaving& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsLeavingInside : public testing::TestWithParam<Leaving> {};

// Leaving by being hidden, disabled or destroyed gives no exit event, unlike moving out of the
// gate. The pair is dropped from the world's books all the same, so coming back counts as a fresh
// contact and starts with a new enter.
TEST_P(PhysicsLeavingInside, EndsSilentlyAndComingBackEntersAgain) {
  const Leaving& c = GetParam();
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, log);
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  AddBody(ball, true);
  Listen(ball, log);
  GameObject& target = c.actOnGate ? *gate : *ball;

  for (int i = 0; i < 3; ++i) world.Step(kStep);
  ASSERT_EQ(Count(*log, "enter Gate<-Ball"), 1);
  // The step that enters also delivers a stay, so three steps give three stays and not two.
  ASSERT_EQ(Count(*log, "stay Gate<-Ball"), 3);

  log->clear();
  c.leave(world, target);
  world.Step(kStep);
  // A destroyed object still takes part in the step of the frame it was destroyed in, so one last
  // stay reaches each side. The other ways of leaving act at once and that step is silent.
  EventLog sameFrame = c.deferred ? EventLog{"stay Gate<-Ball", "stay Ball<-Gate"} : EventLog{};
  EXPECT_EQ(*log, sameFrame);
  log->clear();
  for (int i = 0; i < 3; ++i) world.Step(kStep);
  // The message is evaluated only when the check fails, which is when the log has a front to read;
  // on an empty log front() would be undefined.
  EXPECT_TRUE(log->empty()) << log->front();
  // Silence alone could hide a pair that is remembered but not reported; a leftover one would also
  // suppress the enter expected on return.
  EXPECT_EQ(engine::PhysicsWorld::Of(world).touchingPairCount(), 0u);

  if (!c.comeBack) return;
  c.comeBack(world, target);
  for (int i = 0; i < 2; ++i) world.Step(kStep);
  // Two steps after the return: enter to both sides, then a stay to both sides in each step. The
  // gate was made first and hears first.
  EXPECT_EQ(*log, (EventLog{"enter Gate<-Ball", "enter Ball<-Gate", "stay Gate<-Ball", "stay Ball<-Gate",
                            "stay Gate<-Ball", "stay Ball<-Gate"}));
}

void Hide(World&, GameObject& o) {
  o.SetActive(false);
}
void Show(World&, GameObject& o) {
  o.SetActive(true);
}
// Puts the object under a new holder and switches off only the holder, so the object becomes
// inactive through its parent while its own flag is untouched. ShowParent depends on this having
// run, as it reaches the holder through the parent link.
void HideParent(World& w, GameObject& o) {
  GameObject* holder = w.CreateObject("Holder");
  o.transform().SetParent(&holder->transform());
  holder->SetActive(false);
}
void ShowParent(World&, GameObject& o) {
  o.transform().parent()->gameObject().SetActive(true);
}
// Looks the collider up by its base class, so the same function serves the gate's box and the
// ball's sphere. The object and its probe stay active; only the shape leaves.
void DisableCollider(World&, GameObject& o) {
  o.GetComponent<engine::Collider>()->SetEnabled(false);
}
void EnableCollider(World&, GameObject& o) {
  o.GetComponent<engine::Collider>()->SetEnabled(true);
}
void DestroyIt(World& w, GameObject& o) {
  w.Destroy(&o);
}
void DestroyCollider(World& w, GameObject& o) {
  w.Destroy(o.GetComponent<engine::Collider>());
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsLeavingInside,
                         testing::Values(Leaving{"BallDeactivated", false, false, Hide, Show},
                                         Leaving{"GateDeactivated", true, false, Hide, Show},
                                         Leaving{"BallParentDeactivated", false, false, HideParent, ShowParent},
                                         Leaving{"BallColliderDisabled", false, false, DisableCollider, EnableCollider},
                                         Leaving{"GateColliderDisabled", true, false, DisableCollider, EnableCollider},
                                         Leaving{"BallDestroyed", false, true, DestroyIt, {}},
                                         Leaving{"GateDestroyed", true, true, DestroyIt, {}},
                                         Leaving{"BallColliderDestroyed", false, true, DestroyCollider, {}}),
                         [](const testing::TestParamInfo<Leaving>& p) { return std::string(p.param.name); });

// Hiding and showing with no step in between leaves the ball active and in the same place at both
// steps. The contact must still be forgotten when it is hidden, or the second step would report
// only a stay.
TEST(PhysicsLeavingBetweenSteps, HiddenAndShownEntersAgain) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, log);
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  world.Step(kStep);
  ball->SetActive(false);
  ball->SetActive(true);
  log->clear();
  world.Step(kStep);
  EXPECT_EQ(*log, (EventLog{"enter Gate<-Ball", "stay Gate<-Ball"}));
}

// --- which pairs make events -----------------------------------------------------------------

enum class Other { Trigger, StaticSolid, KinematicSolid, DynamicSolid, SolidOnSameObject };

struct PairCase {
  const char* name;
  bool firstIsTrigger;
  Other other;
  bool events;
};

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsPairRules : public testing::TestWithParam<PairCase> {};

// A's box ends at x = 0.5 and B's sphere starts at 0.6 - 0.3 = 0.3, so the two overlap by 0.2 and
// a silent case is due to the pairing rule, not to distance.
TEST_P(PhysicsPairRules, EventsGoToBothSidesOnlyWhenATriggerTouchesAnotherObject) {
  const PairCase& c = GetParam();
  World world;
  // Without this a dynamic B would start to fall between the two steps; the scene should differ
  // only in the kind of collider.
  engine::PhysicsWorld::Of(world).SetGravity({0, 0, 0});
  auto log = std::make_shared<EventLog>();
  GameObject* a = MakeObject(world, "A", {0, 0, 0});
  AddBox(a, {1, 1, 1}, c.firstIsTrigger);
  Listen(a, log);
  // A second, solid box inside A's trigger. The two shapes overlap fully, but they belong to one
  // object, so no event is due and no B is made.
  if (c.other == Other::SolidOnSameObject) {
    AddBox(a, {0.5f, 0.5f, 0.5f});
  } else {
    GameObject* b = MakeObject(world, "B", {0.6f, 0, 0});
    AddSphere(b, 0.3f, c.other == Other::Trigger);
    if (c.other == Other::KinematicSolid) AddBody(b, true);
    if (c.other == Other::DynamicSolid) AddBody(b, false);
    Listen(b, log);
  }
  world.Step(kStep);
  world.Step(kStep);
  if (!c.events) {
    EXPECT_TRUE(log->empty()) << log->front();
    return;
  }
  // The same list holds for StaticTrigger, where B is the trigger and A the solid: A still hears
  // first, so the order does not depend on which side is the trigger.
  EXPECT_EQ(*log, (EventLog{"enter A<-B", "enter B<-A", "stay A<-B", "stay B<-A", "stay A<-B", "stay B<-A"}));
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsPairRules,
                         testing::Values(PairCase{"TriggerTrigger", true, Other::Trigger, true},
                                         PairCase{"TriggerStatic", true, Other::StaticSolid, true},
                                         PairCase{"TriggerKinematic", true, Other::KinematicSolid, true},
                                         PairCase{"TriggerDynamic", true, Other::DynamicSolid, true},
                                         PairCase{"StaticTrigger", false, Other::Trigger, true},
                                         PairCase{"SolidSolid", false, Other::KinematicSolid, false},
                                         PairCase{"TriggerOwnSolid", true, Other::SolidOnSameObject, false}),
                         [](const testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

// Delivery goes to the components of the object that owns the collider, in the order they were
// added, and one phase is finished for all of them before the next begins. The child's probe sits
// below that object and is passed over.
TEST(PhysicsTriggerReceivers, EveryComponentOfTheObjectHearsEvenWhenDisabled) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, log)->label = "a ";
  auto* off = Listen(gate, log);
  off->label = "b ";
  off->SetEnabled(false);  // as the usual engine does, so a handler can switch a behaviour on
  GameObject* child = world.CreateObject("Child", &gate->transform());
  Listen(child, log)->label = "child ";  // no collider of its own: hears nothing
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  world.Step(kStep);
  EXPECT_EQ(*log, (EventLog{"a enter Gate<-Ball", "b enter Gate<-Ball", "a stay Gate<-Ball", "b stay Gate<-Ball"}));
}

// Overrides one hook each, leaving the others to the empty defaults.
class EntersOnly : public engine::Component {
 public:
  // Starts out null, unlike the log of TriggerProbe, so it has to be set before a step can deliver
  // an enter. The two classes below need the same.
  std::shared_ptr<EventLog> log;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    log->push_back("entersOnly enter " + other.gameObject().name());
  }
};
class StaysOnly : public engine::Component {
 public:
  std::shared_ptr<EventLog> log;

 protected:
  void OnTriggerStay(engine::Collider& other) override {
    log->push_back("staysOnly stay " + other.gameObject().name());
  }
};
class ExitsOnly : public engine::Component {
 public:
  std::shared_ptr<EventLog> log;

 protected:
  void OnTriggerExit(engine::Collider& other) override {
    log->push_back("exitsOnly exit " + other.gameObject().name());
  }
};
// Overrides no hook at all. Placed first on the gate, it checks that a class with nothing to call
// does not stop the components behind it from hearing.
class Deaf : public engine::Component {};

// The components are added in the order stay, exit, enter, so the expected sequence can only come
// from the phases, not from their places on the object. The second visit checks that a class
// skipped for one phase is still called for the phase it does override.
TEST(PhysicsTriggerReceivers, EachClassHearsThePhasesItOverridesAfterTheOthersWereSkipped) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  gate->AddComponent<Deaf>();
  gate->AddComponent<StaysOnly>()->log = log;
  gate->AddComponent<ExitsOnly>()->log = log;
  gate->AddComponent<EntersOnly>()->log = log;
  GameObject* ball = MakeObject(world, "Ball", {5, 0, 0});
  AddSphere(ball, 0.5f);

  EventLog expected;
  for (int visit = 0; visit < 2; ++visit) {
    ball->transform().SetPosition({0, 0, 0});
    for (int step = 0; step < 3; ++step) world.Step(kStep);
    ball->transform().SetPosition({5, 0, 0});
    world.Step(kStep);
    // Each visit is three steps inside and one outside: one enter, three stays, and an exit in the
    // step without a stay.
    expected.insert(expected.end(), {"entersOnly enter Ball", "staysOnly stay Ball", "staysOnly stay Ball",
                                     "staysOnly stay Ball", "exitsOnly exit Ball"});
  }
  EXPECT_EQ(*log, expected);
}

// --- shapes in local space -------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> addTrigger;
  vec3 scale;
  vec3 euler;
  vec3 probe;  // world position of a tiny probe sphere
  bool inside;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsTriggerShapes : public testing::TestWithParam<ShapeCase> {};

// Scale and rotation are set on the holder and the shape sits on its child, so they must reach the
// trigger through the parent. The holder stands at x = 10, which is why probe positions are offset
// by 10.
TEST_P(PhysicsTriggerShapes, FollowCentreSizeScaleAndRotation) {
  const ShapeCase& c = GetParam();
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* holder = MakeObject(world, "Holder", {10, 0, 0});
  holder->transform().SetLocalScale(c.scale);
  holder->transform().SetEulerAngles(c.euler);
  GameObject* zone = world.CreateObject("Zone", &holder->transform());
  c.addTrigger(*zone);
  Listen(zone, log);
  GameObject* probe = MakeObject(world, "Probe", c.probe);
  AddSphere(probe, 0.02f);
  world.Step(kStep);
  EXPECT_EQ(Count(*log, "enter Zone<-Probe"), c.inside ? 1 : 0);
}

void OffsetBox(GameObject& o) {
  auto* box = AddBox(&o, {2, 1, 4}, true);
  box->center = {0, 0, 1};  // spans z from -1 to 3 before scaling
}
void Ball(GameObject& o) {
  AddSphere(&o, 1.0f, true);
}
// The height includes the round ends: with radius 0.5 the straight part runs from -1.5 to 1.5.
// CapsulePastEnd depends on this, as its probe at 2.1 would be inside if the caps were added on
// top of the height.
void LyingCapsule(GameObject& o) {
  auto* capsule = o.AddComponent<engine::CapsuleCollider>();
  capsule->isTrigger = true;
  capsule->radius = 0.5f;
  capsule->height = 4.0f;  // x from -2 to 2
  capsule->direction = 0;
}

// Probes lie in pairs just inside and just outside a face, further from it than their own radius
// of 0.02. A z scale of 2 stretches the box's -1 to 3 into -2 to 6, so 5.8 is in and -2.2 is out.
// A scale of {1, 3, 1} gives the sphere radius 3 even along x, reaching 13. A y scale of 2 widens
// the capsule's radius to 1, so 0.9 is in where 0.6 was out unscaled.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsTriggerShapes,
    testing::Values(ShapeCase{"BoxCentreFar", OffsetBox, {1, 1, 1}, {0, 0, 0}, {10, 0, 2.9f}, true},
                    ShapeCase{"BoxCentreNear", OffsetBox, {1, 1, 1}, {0, 0, 0}, {10, 0, -1.2f}, false},
                    ShapeCase{"BoxScaled", OffsetBox, {1, 1, 2}, {0, 0, 0}, {10, 0, 5.8f}, true},
                    ShapeCase{"BoxScaledNear", OffsetBox, {1, 1, 2}, {0, 0, 0}, {10, 0, -2.2f}, false},
                    // Turned 90 degrees about y, +z of the object points along +x of the world.
                    ShapeCase{"BoxTurned", OffsetBox, {1, 1, 1}, {0, 90, 0}, {12.9f, 0, 0}, true},
                    ShapeCase{"BoxTurnedOldAxis", OffsetBox, {1, 1, 1}, {0, 90, 0}, {10, 0, 2.9f}, false},
                    ShapeCase{"SphereScaledByLargestAxis", Ball, {1, 3, 1}, {0, 0, 0}, {12.9f, 0, 0}, true},
                    ShapeCase{"SphereOutside", Ball, {1, 3, 1}, {0, 0, 0}, {13.1f, 0, 0}, false},
                    ShapeCase{"CapsuleEnd", LyingCapsule, {1, 1, 1}, {0, 0, 0}, {11.9f, 0, 0}, true},
                    ShapeCase{"CapsulePastEnd", LyingCapsule, {1, 1, 1}, {0, 0, 0}, {12.1f, 0, 0}, false},
                    ShapeCase{"CapsuleSide", LyingCapsule, {1, 1, 1}, {0, 0, 0}, {11.0f, 0.6f, 0}, false},
                    ShapeCase{"CapsuleScaledSide", LyingCapsule, {1, 2, 1}, {0, 0, 0}, {11.0f, 0.9f, 0}, true}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

// Writes plain fields without moving anything or telling the physics world. The probe spans 1.9 to
// 2.1, so a half width of 0.5 misses it and one of 2.5 covers it.
TEST(PhysicsFieldChanges, ApplyAtTheNextStep) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* zone = MakeObject(world, "Zone", {0, 0, 0});
  auto* box = AddBox(zone, {1, 1, 1}, true);
  Listen(zone, log);
  GameObject* probe = MakeObject(world, "Probe", {2, 0, 0});
  AddSphere(probe, 0.1f);
  world.Step(kStep);
  EXPECT_TRUE(log->empty());
  box->size = {5, 1, 1};
  world.Step(kStep);
  EXPECT_EQ(Count(*log, "enter Zone<-Probe"), 1);
  box->isTrigger = false;  // two solids: the pair is over, though nothing moved
  log->clear();
  world.Step(kStep);
  // Losing the trigger flag ends the pair with an exit, whereas disabling or hiding a collider
  // ends it silently.
  EXPECT_EQ(*log, (EventLog{"exit Zone<-Probe"}));
}

// --- order and safety of the dispatch --------------------------------------------------------

// Balls crossing gates in several directions, with a slot freed and reused on the way.
EventLog Crossings() {
  World world;
  auto log = std::make_shared<EventLog>();
  for (int g = 0; g < 3; ++g) {
    GameObject* gate = MakeObject(world, "Gate" + std::to_string(g), {static_cast<float>(g) * 3.0f, 0, 0});
    AddBox(gate, {2, 2, 2}, true);
    Listen(gate, log);
  }
  GameObject* early = MakeObject(world, "Early", {100, 0, 0});
  AddSphere(early, 0.5f);
  std::vector<GameObject*> balls;
  for (int b = 0; b < 6; ++b) {
    GameObject* ball = MakeObject(world, "Ball" + std::to_string(b), {-2.0f, 0, 0});
    // Even-numbered balls are triggers and odd ones solid, so balls also make pairs with each
    // other where they overlap, not only with the gates.
    AddSphere(ball, 0.4f, b % 2 == 0);
    Listen(ball, log);
    balls.push_back(ball);
  }
  world.Destroy(early);
  // The destroy takes effect at the end of this frame; without the step, the freed slot would not
  // be there for Late.
  world.Step(kStep);
  GameObject* late = MakeObject(world, "Late", {-2.0f, 0, 0});  // takes the freed slot
  AddSphere(late, 0.4f);
  Listen(late, log);
  balls.push_back(late);
  for (int step = 0; step < 60; ++step) {
    for (std::size_t b = 0; b < balls.size(); ++b) {
      float speed = 0.1f + 0.05f * static_cast<float>(b);
      balls[b]->transform().SetPosition({-2.0f + speed * static_cast<float>(step), 0.1f * static_cast<float>(b), 0});
    }
    // Marks the step boundaries, so two runs also differ if the same event falls in a different
    // step.
    log->push_back("-- step");
    world.Step(kStep);
  }
  return *log;
}

TEST(PhysicsTriggerOrder, SameOnEveryRun) {
  EventLog first = Crossings();
  EventLog second = Crossings();
  // Guards against two runs that agree because little happened. Ball5 moves 0.35 a step and
  // touches Gate2 from x = 4.6, which it first passes at step 19 with x = 4.65.
  EXPECT_GT(Count(first, "enter Gate2<-Ball5"), 0);
  EXPECT_EQ(first, second);
}

// One step in which one ball leaves and two arrive. Second is also moved before First, so neither
// slot number nor order of movement can produce the expected list by accident.
TEST(PhysicsTriggerOrder, ExitsThenEntersThenStaysEachByCreationOrder) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  GameObject* leaver = MakeObject(world, "Leaver", {0, 0, 0});
  AddSphere(leaver, 0.3f);
  GameObject* spare = MakeObject(world, "Spare", {60, 0, 0});
  AddSphere(spare, 0.3f);
  // Made before Second, so it comes first, although Second gets the lower slot Spare leaves.
  GameObject* first = MakeObject(world, "First", {50, 0, 0});
  AddSphere(first, 0.3f);
  world.Destroy(spare);
  world.Step(kStep);
  GameObject* second = MakeObject(world, "Second", {50, 0, 0});
  AddSphere(second, 0.3f);
  // Attached only after the first step, so Leaver's own enter and stay are not in the log.
  Listen(gate, log);

  second->transform().SetPosition({0.5f, 0, 0});
  first->transform().SetPosition({-0.5f, 0, 0});
  leaver->transform().SetPosition({50, 0, 0});
  world.Step(kStep);
  EXPECT_EQ(*log, (EventLog{"exit Gate<-Leaver", "enter Gate<-First", "enter Gate<-Second", "stay Gate<-First",
                            "stay Gate<-Second"}));
}

// Runs an action from inside the gate's enter handler.
class OnEnter : public engine::Component {
 public:
  // Must be set before the first enter arrives, since calling an empty std::function throws.
  std::function<void(engine::Collider&)> action;

 protected:
  void OnTriggerEnter(engine::Collider& other) override { action(other); }
};

// The handler is added before the gate's probe and so runs first. Hiding the ball there cancels
// what is still due for the pair: the probe's enter, the ball's own enter and both stays. The ball
// also overlaps the bystander, which is a trigger, and that pair goes quiet too.
TEST(PhysicsTriggerDispatch, HandlerDeactivatingTheOtherSideStopsThatPairAtOnce) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  gate->AddComponent<OnEnter>()->action = [](engine::Collider& other) {
    if (other.gameObject().name() == "Ball") other.gameObject().SetActive(false);
  };
  Listen(gate, log);
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  Listen(ball, log);
  GameObject* bystander = MakeObject(world, "Bystander", {0.5f, 0, 0});
  AddSphere(bystander, 0.2f, true);
  Listen(bystander, log);

  world.Step(kStep);
  world.Step(kStep);
  // Nothing more about the ball, not even for the gate's probe behind the handler; the gate and
  // the bystander carry on.
  EXPECT_EQ(*log, (EventLog{"enter Gate<-Bystander", "enter Bystander<-Gate", "stay Gate<-Bystander",
                            "stay Bystander<-Gate", "stay Gate<-Bystander", "stay Bystander<-Gate"}));
  EXPECT_FALSE(ball->activeSelf());
}

// The ball's collider leaves and a new one takes its place at once (its freed slot): the rest of
// this step's events about the ball go to nobody, neither to the ball nor to its successor.
TEST(PhysicsTriggerDispatch, AColliderTakingTheFreedPlaceMidDispatchHearsNothingOfTheOld) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  gate->AddComponent<OnEnter>()->action = [&world, log](engine::Collider& other) {
    // The successor triggers this handler as well in the next step. Without the check it would be
    // hidden in turn and replaced by yet another one.
    if (other.gameObject().name() != "Ball") return;
    other.gameObject().SetActive(false);
    GameObject* successor = MakeObject(world, "Successor", {0, 0, 0});
    AddSphere(successor, 0.5f);
    Listen(successor, log);
  };
  Listen(gate, log);
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  Listen(ball, log);

  world.Step(kStep);
  EXPECT_TRUE(log->empty()) << log->front();
  // The successor was created during delivery, after this step's contacts had been settled, so it
  // is first seen touching the gate here.
  world.Step(kStep);
  EXPECT_EQ(*log, (EventLog{"enter Gate<-Successor", "enter Successor<-Gate", "stay Gate<-Successor",
                            "stay Successor<-Gate"}));
}

TEST(PhysicsTriggerDispatch, HandlerDestroyingOrAddingMidDispatchIsSafe) {
  World world;
  auto log = std::make_shared<EventLog>();
  GameObject* gate = MakeObject(world, "Gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  auto* killer = gate->AddComponent<OnEnter>();
  killer->action = [&world, gate, log](engine::Collider& other) {
    // Only marks the ball for removal, so `other` and its object remain valid for the rest of this
    // step.
    world.Destroy(&other.gameObject());
    // Growing the gate's own component list while it is being walked.
    for (int i = 0; i < 8; ++i) {
      auto* late = gate->AddComponent<physics_test::TriggerProbe>();
      late->label = "late ";
      late->log = log;
    }
  };
  Listen(gate, log);
  GameObject* ball = MakeObject(world, "Ball", {0, 0, 0});
  AddSphere(ball, 0.5f);
  Listen(ball, log);

  world.Step(kStep);
  // Destroy waits for the end of the frame, so this step's events still reach both sides; the
  // probes added by the handler hear from the next event on.
  EXPECT_EQ(Count(*log, "enter Gate<-Ball"), 1);
  EXPECT_EQ(Count(*log, "enter Ball<-Gate"), 1);
  EXPECT_EQ(Count(*log, "late enter Gate<-Ball"), 0);
  // One stay for each of the eight new probes. They missed the enter that was being delivered when
  // they were added, but the stay of the same step already finds them.
  EXPECT_EQ(Count(*log, "late stay Gate<-Ball"), 8);
  EXPECT_EQ(Count(*log, "stay Ball<-Gate"), 1);
  log->clear();
  world.Step(kStep);
  world.Step(kStep);
  // The ball is gone after the first frame, and being destroyed brings no exit, not even to the
  // ten probes and handlers left on the gate.
  EXPECT_TRUE(log->empty()) << log->front();
  EXPECT_EQ(world.Find("Ball"), nullptr);
}

}  // namespace
