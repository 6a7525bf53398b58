#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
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

constexpr vec3 kNoteSize{0.1f, 0.05f, 0.2f};
constexpr vec3 kNoteReach{0.2f, 0.1f, 0.4f};

// A floor whose top is y = 0.
GameObject* MakeFloor(World& world, float thickness = 1.0f) {
  GameObject* floor = MakeObject(world, "Floor", {0, -0.5f * thickness, 0});
  AddBox(floor, {40, thickness, 40});
  return floor;
}

// The lowest corner of a box of `size` on `o`: where it touches the floor when it rests there.
float Bottom(const GameObject& o, vec3 size) {
  float lowest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    vec3 corner{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z};
    lowest = std::min(lowest, o.transform().TransformPoint(corner).y);
  }
  return lowest;
}

// A note made loose the way a caught thief drops it: colliders and a body added to an object that
// already exists, an impulse, and the note let go of its holder, all in one frame.
Rigidbody* DropNote(GameObject& note, vec3 impulse) {
  AddBox(&note, kNoteSize);
  AddBox(&note, kNoteReach, true);
  Rigidbody* body = AddBody(&note, false);
  body->AddForce(impulse, engine::ForceMode::Impulse);
  note.transform().SetParent(nullptr);
  return body;
}

struct Drop {
  vec3 impulse;
  float floorThickness;
};

void PrintTo(const Drop& d, std::ostream* os) {
  *os << "impulse (" << d.impulse.x << ", " << d.impulse.y << ", " << d.impulse.z << "), floor " << d.floorThickness;
}

class PhysicsDroppedNote : public testing::TestWithParam<Drop> {};

TEST_P(PhysicsDroppedNote, FliesLandsOnTheFloorAndComesToRest) {
  const vec3 impulse = GetParam().impulse;
  World world;
  MakeFloor(world, GetParam().floorThickness);
  GameObject* bag = MakeObject(world, "Bag", {3, 2, -1});
  bag->transform().SetEulerAngles({0, 30, 0});
  GameObject* note = world.CreateObject("Note", &bag->transform());
  note->transform().SetLocalPosition({0, 1, 0});
  const vec3 start = note->transform().position();
  Rigidbody* body = DropNote(*note, impulse);

  float highest = start.y;
  for (int i = 0; i < 100; ++i) {  // two seconds
    world.Step(kStep);
    highest = std::max(highest, note->transform().position().y);
  }
  // An impulse of 5 on a body of mass 1 throws it about v^2 / 2g = 1.27 up.
  EXPECT_NEAR(highest - start.y, 25.0f / (2.0f * 9.81f), 0.1f);
  for (int i = 0; i < 150; ++i) world.Step(kStep);
  vec3 rest = note->transform().position();
  for (int i = 0; i < 25; ++i) world.Step(kStep);

  EXPECT_NEAR(Bottom(*note, kNoteSize), 0.0f, 0.01f) << "lies on the floor, not in it or above it";
  EXPECT_LT(glm::length(note->transform().position() - rest), 1e-3f) << "still";
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_TRUE(body->IsSleeping());
  // It went the way it was pushed.
  vec3 moved = note->transform().position() - start;
  if (impulse.x != 0.0f) {
    EXPECT_GT(moved.x * impulse.x, 0.0f);
  }
  if (impulse.z != 0.0f) {
    EXPECT_GT(moved.z * impulse.z, 0.0f);
  }
}

// It falls at about 6 m/s, 12 cm a step: more than a thin floor is thick.
INSTANTIATE_TEST_SUITE_P(Impulses, PhysicsDroppedNote,
                         testing::Values(Drop{{2, 5, -2}, 1.0f}, Drop{{-2, 5, 0.5f}, 1.0f}, Drop{{0, 5, 0}, 1.0f},
                                         Drop{{-1.3f, 5, 1.9f}, 1.0f}, Drop{{2, 5, -2}, 0.02f},
                                         Drop{{-1.3f, 5, 1.9f}, 0.02f}));

// Stands in for the loose pick-up: the first body tagged "Player" to enter takes the note's
// body and solid box away, keeping its trigger.
class PickUp : public engine::Component {
 public:
  bool taken = false;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    if (taken || !other.gameObject().CompareTag("Player")) return;
    taken = true;
    for (engine::BoxCollider* box : gameObject().GetComponents<engine::BoxCollider>()) {
      if (!box->isTrigger) world().Destroy(box);
    }
    world().Destroy(GetComponent<Rigidbody>());
  }
};

TEST(PhysicsBodies, BodyAndSolidAddedAndRemovedAtRunTime) {
  World world;
  MakeFloor(world);
  auto log = std::make_shared<EventLog>();
  GameObject* bag = MakeObject(world, "Bag", {0, 2, 0});
  GameObject* note = world.CreateObject("Note", &bag->transform());
  world.Step(kStep);  // the note has been around for a while before it drops
  DropNote(*note, {0, 5, 0});
  auto* pickUp = note->AddComponent<PickUp>();
  Listen(note, log);
  for (int i = 0; i < 200; ++i) world.Step(kStep);
  ASSERT_NEAR(Bottom(*note, kNoteSize), 0.0f, 0.01f);
  EXPECT_EQ(Count(*log, "enter Note<-Floor"), 1) << "its trigger box rode down with the body";

  // The player's hand walks up to it.
  GameObject* hand = MakeObject(world, "PlayerHand", {5, 0.5f, 0});
  hand->SetTag("Player");
  AddSphere(hand, 0.5f, true);
  AddBody(hand, true);
  for (int i = 0; i < 40 && !pickUp->taken; ++i) {
    hand->transform().Translate({-0.2f, 0, 0});
    world.Step(kStep);
  }
  ASSERT_TRUE(pickUp->taken);
  world.Step(kStep);
  EXPECT_EQ(note->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(note->GetComponents<engine::BoxCollider>().size(), 1u);

  // No body any more: lifted up, it stays where it is put, and its trigger still follows it.
  note->transform().SetPosition(hand->transform().position() + vec3{0, 4, 0});
  log->clear();
  for (int i = 0; i < 20; ++i) world.Step(kStep);
  EXPECT_NEAR(note->transform().position().y, 4.5f, 1e-5f);
  EXPECT_EQ(*log, (EventLog{"exit Note<-Floor", "exit Note<-PlayerHand"}));
  log->clear();
  note->transform().SetPosition(hand->transform().position());
  world.Step(kStep);
  EXPECT_EQ(Count(*log, "enter Note<-PlayerHand"), 1);
}

TEST(PhysicsBodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  World world;
  MakeFloor(world);
  GameObject* crate = MakeObject(world, "Crate", {0, 0.5f, 0});
  AddBox(crate, {1, 1, 1});
  AddBody(crate, false);
  GameObject* pusher = MakeObject(world, "Pusher", {-3, 0.5f, 0});
  AddBox(pusher, {1, 1, 1});
  Rigidbody* pusherBody = AddBody(pusher, true);
  for (int i = 0; i < 25; ++i) world.Step(kStep);  // settle
  const float crateStart = crate->transform().position().x;

  for (int i = 0; i < 60; ++i) {
    pusher->transform().Translate({0.05f, 0, 0});  // 2.5 m/s
    world.Step(kStep);
  }
  EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f) << "the simulation never moves a kinematic body";
  EXPECT_NEAR(pusherBody->velocity().x, 2.5f, 0.05f);
  EXPECT_GT(crate->transform().position().x, crateStart + 1.0f);
  EXPECT_GT(crate->transform().position().x, pusher->transform().position().x + 0.9f) << "pushed, not overlapped";
}

TEST(PhysicsBodies, MovingADynamicBodyPlacesItThere) {
  World world;
  MakeFloor(world);
  GameObject* ball = MakeObject(world, "Ball", {0, 5, 0});
  AddSphere(ball, 0.25f);
  Rigidbody* body = AddBody(ball, false);
  for (int i = 0; i < 30; ++i) world.Step(kStep);
  EXPECT_LT(ball->transform().position().y, 4.0f);
  EXPECT_LT(body->velocity().y, -3.0f);

  ball->transform().SetPosition({10, 8, 0});
  world.Step(kStep);
  EXPECT_NEAR(ball->transform().position().x, 10.0f, 1e-4f);
  EXPECT_LT(ball->transform().position().y, 8.0f) << "and it keeps falling from there";
  EXPECT_GT(ball->transform().position().y, 7.8f);
}

// With no dynamic body in the world there is nothing for Bullet to simulate; a kinematic body
// still has the velocity of its move, and its new place is where a moving trigger looks for it.
TEST(PhysicsOnlyKinematicBodies, KeepTheirVelocityAndAreFoundWhereTheyWent) {
  World world;
  MakeFloor(world);
  GameObject* walker = MakeObject(world, "Walker", {-20, 1, 0});
  AddSphere(walker, 0.5f);
  Rigidbody* body = AddBody(walker, true);
  GameObject* zone = MakeObject(world, "Zone", {-20, 1, 0});
  AddBox(zone, {1, 1, 1}, true);
  auto log = std::make_shared<EventLog>();
  Listen(zone, log);
  world.Step(kStep);

  // The zone is carried along with the walker, a metre a step: always around it.
  for (int i = 1; i <= 10; ++i) {
    log->clear();
    for (GameObject* o : {walker, zone}) o->transform().SetPosition({-20.0f + static_cast<float>(i), 1, 0});
    world.Step(kStep);
    EXPECT_NEAR(body->velocity().x, 1.0f / kStep, 0.01f) << "step " << i;
    EXPECT_EQ(Count(*log, "stay Zone<-Walker"), 1) << "step " << i;
  }
  world.Step(kStep);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f) << "standing";

  // A dynamic body dropped in later falls, and the walker pushes it along.
  GameObject* crate = MakeObject(world, "Crate", {-8, 0.6f, 0});
  AddBox(crate, {1, 1, 1});
  AddBody(crate, false);
  for (int i = 0; i < 25; ++i) world.Step(kStep);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "it came to rest on the floor";
  for (int i = 0; i < 40; ++i) {
    walker->transform().Translate({0.05f, 0, 0});
    world.Step(kStep);
  }
  EXPECT_GT(crate->transform().position().x, walker->transform().position().x + 0.9f);

  // Gone again: the walker keeps going on its own.
  world.Destroy(crate);
  world.Step(kStep);
  walker->transform().Translate({0.1f, 0, 0});
  world.Step(kStep);
  EXPECT_NEAR(body->velocity().x, 0.1f / kStep, 0.01f);
}

}  // namespace
