/*
 * Checks how a transform turns local values into a world pose: the rotation conventions, what
 * reparenting keeps, and how the hierarchy is ordered and searched. The middle part runs one table
 * of changes through two tests, one reading the pose version and one reading the ids noted in the
 * MovedTransforms service. Table entries reach their objects by name, so both tests must build a
 * scene with the same names. Each test makes its own World, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"

using engine::GameObject;
using engine::quat;
using engine::vec3;
using engine::World;
namespace math = engine::math;

namespace {

// The tolerance is absolute and applies to each axis separately; the default leaves room for float
// rounding in rotations, where a zero rarely comes out exact.
void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveYawTurnsForwardTowardRight) {
  ExpectNear(math::FromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::FromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});  // pitch down
  ExpectNear(math::LookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
  // Looking straight back is a half turn, which forward alone does not settle: a turn about the
  // right axis would also get there, upside down. Checking up pins it to a turn without roll.
  ExpectNear(math::LookRotation({0, 0, -1}) * math::kUp, {0, 1, 0});
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  quat q = math::FromEuler({30, 45, 60});
  // A quaternion product applies its rightmost factor first: 60 about forward, then 30 about
  // right, then 45 about up.
  quat manual = math::AngleAxis(45, math::kUp) * math::AngleAxis(30, math::kRight) * math::AngleAxis(60, math::kForward);
  EXPECT_NEAR(math::Angle(q, manual), 0.0f, 1e-3f);
  ExpectNear(math::ToEuler(q), {30, 45, 60}, 1e-3f);
  // Angles come back wrapped into one positive turn: -10 reads as 350 and 370 as 10.
  ExpectNear(math::ToEuler(math::FromEuler({-10, 370, 0})), {350, 10, 0}, 1e-3f);
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalValues) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale(vec3(2.0f));

  GameObject* a = world.CreateObject("a");
  a->transform().SetPosition({10, 0, 4});
  a->transform().SetParent(&parent->transform(), true);
  ExpectNear(a->transform().position(), {10, 0, 4});
  // The offset from the parent is (0, 0, 4) in the world. With the parent yawed by 90, world +z is
  // its local -x, and its scale of 2 halves the length: (-2, 0, 0).
  ExpectNear(a->transform().localPosition(), {-2, 0, 0});
  ExpectNear(a->transform().lossyScale(), vec3(1.0f));

  GameObject* b = world.CreateObject("b");
  b->transform().SetLocalPosition({0, 0, 1});
  b->transform().SetParent(&parent->transform(), false);
  ExpectNear(b->transform().localPosition(), {0, 0, 1});
  // Here the local values stay and the world pose follows: (0, 0, 1) is doubled by the parent's
  // scale, turned to +x and added to (10, 0, 0).
  ExpectNear(b->transform().position(), {12, 0, 0});

  parent->transform().SetPosition({0, 0, 0});
  ExpectNear(b->transform().position(), {2, 0, 0});  // children follow a moved parent
}

// A reader may skip a pose whose version did not move, so every way the world pose can change must
// move it, however many changes pile up before anyone looks.
struct VersionCase {
  const char* name;
  std::function<void(World&)> change;  // on "self", under "parent" under "grand", over "child"
  // Whether self's version must differ afterwards. It stands for "may have changed": a new parent
  // counts even when the world pose is kept.
  bool moves;
};

// GoogleTest finds this overload by argument type and prints the case's name when a test fails.
void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << c.name;
}

class TransformPoseVersion : public testing::TestWithParam<VersionCase> {};

// Looks the object up by name on each call. The name must exist in the world, since the result is
// dereferenced unchecked.
engine::Transform& T(World& world, const char* name) {
  return world.Find(name)->transform();
}

TEST_P(TransformPoseVersion, MovesExactlyWhenTheWorldPoseMayHaveChanged) {
  World world;
  GameObject* grand = world.CreateObject("grand");
  GameObject* parent = world.CreateObject("parent", &grand->transform());
  GameObject* self = world.CreateObject("self", &parent->transform());
  world.CreateObject("child", &self->transform());
  world.CreateObject("other");
  self->transform().SetLocalPosition({1, 0, 0});
  // Self has moved and nobody has read its pose since, so the change under test may land on a pose
  // that is already out of date.
  const std::uint64_t before = self->transform().poseVersion();
  GetParam().change(world);
  const std::uint64_t after = self->transform().poseVersion();
  EXPECT_EQ(after != before, GetParam().moves);
  self->transform().position();
  EXPECT_EQ(self->transform().poseVersion(), after);  // reading changes nothing
}

// A watcher that reads the pose of each transform it is told of misses no move: the id is noted
// whenever the version moves on, also for a move that reaches a transform from above.
TEST_P(TransformPoseVersion, AWatchedTransformIsNotedWheneverItsVersionMovesOn) {
  World world;
  auto& moved = world.SetService(std::make_unique<engine::MovedTransforms>());
  GameObject* grand = world.CreateObject("grand");
  GameObject* parent = world.CreateObject("parent", &grand->transform());
  GameObject* self = world.CreateObject("self", &parent->transform());
  world.CreateObject("child", &self->transform());
  world.CreateObject("other");
  // Self is the one transform given an id, so a note made for its parents, its child or "other"
  // would show up as a different id or a surplus entry.
  self->transform().SetWatchId(7);
  self->transform().SetLocalPosition({1, 0, 0});
  const std::uint64_t before = self->transform().poseVersion();
  // Drops what the setup noted, so the list covers the same stretch as the two version readings.
  moved.ids.clear();
  GetParam().change(world);
  const std::uint64_t after = self->transform().poseVersion();
  // One note per version step, however many steps a change takes; cases that leave self alone must
  // give zero on both sides.
  EXPECT_EQ(moved.ids.size(), after - before);
  for (int id : moved.ids) EXPECT_EQ(id, 7);
  // Once read, the next move from above is noted again.
  moved.ids.clear();
  // The root is looked up afresh because some cases have moved self under "other". No case uses a
  // height of 9, so this is a real move in each of them.
  self->transform().root().SetLocalPosition({0, 9, 0});
  EXPECT_EQ(moved.ids, std::vector<int>{7});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformPoseVersion,
    testing::Values(VersionCase{"SelfMoved",
                                [](World& w) {
                                  T(w, "self").SetLocalPosition({2, 0, 0});
                                },
                                true},
                    VersionCase{"SelfTurned",
                                [](World& w) {
                                  T(w, "self").SetEulerAngles({0, 30, 0});
                                },
                                true},
                    VersionCase{"SelfScaled", [](World& w) { T(w, "self").SetLocalScale(vec3(2.0f)); }, true},
                    VersionCase{"ParentMoved",
                                [](World& w) {
                                  T(w, "parent").SetPosition({0, 1, 0});
                                },
                                true},
                    VersionCase{"GrandparentScaledTwice",
                                [](World& w) {
                                  // Two changes with no read between them: the second finds the
                                  // pose below already stale.
                                  T(w, "grand").SetLocalScale(vec3(2.0f));
                                  T(w, "grand").SetLocalScale(vec3(3.0f));
                                },
                                true},
                    VersionCase{"GrandparentMovedAroundARead",
                                [](World& w) {
                                  T(w, "grand").SetLocalPosition({0, 1, 0});
                                  T(w, "parent").position();  // clean again above self, which stays dirty
                                  T(w, "grand").SetLocalPosition({0, 2, 0});
                                },
                                true},
                    VersionCase{"GivenAnotherParent", [](World& w) { T(w, "self").SetParent(&T(w, "other"), false); },
                                true},
                    VersionCase{"GivenAnotherParentKeepingItsPose",
                                [](World& w) { T(w, "self").SetParent(&T(w, "other"), true); }, true},
                    VersionCase{"ChildMoved",
                                [](World& w) {
                                  // Moves travel down the hierarchy, not up, so a child leaves
                                  // self's version alone.
                                  T(w, "child").SetLocalPosition({0, 5, 0});
                                },
                                false},
                    VersionCase{"OtherMoved",
                                [](World& w) {
                                  T(w, "other").SetLocalPosition({0, 5, 0});
                                },
                                false},
                    VersionCase{"PoseRead",
                                [](World& w) {
                                  // Reads may bring stale poses up to date, for self and its
                                  // ancestors, but that must not count as a move.
                                  T(w, "self").rotation();
                                  T(w, "self").lossyScale();
                                  T(w, "parent").localToWorldMatrix();
                                },
                                false}),
    [](const testing::TestParamInfo<VersionCase>& p) { return std::string(p.param.name); });

TEST(Transform, ChildOrderSiblingIndexAndFind) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", &root->transform());
  GameObject* b = world.CreateObject("b", &root->transform());
  GameObject* c = world.CreateObject("c", &root->transform());
  world.CreateObject("deep", &b->transform());
  EXPECT_EQ(root->transform().GetChild(1), &b->transform());
  EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
  // Moving c to the front shifts the others back: the order becomes c, a, b.
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform().GetChild(7), nullptr);
  // The path starts at the root's children, and a slash goes one level down.
  EXPECT_EQ(root->transform().Find("b/deep")->gameObject().name(), "deep");
  EXPECT_EQ(root->transform().Find("nope"), nullptr);
  // A null parent makes b a root, placed last among the world's roots. It takes "deep" along,
  // leaving c and a.
  b->transform().SetParent(nullptr);
  EXPECT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(world.roots().back(), &b->transform());
}

TEST(Transform, RefusesToParentUnderItsOwnChild) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b", &a->transform());
  // Accepting this would close a loop, a under b under a, and a walk up the parents would never
  // reach a root.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  // The refusal shows only in the log and the unchanged parent, so this text must match the logged
  // message.
  EXPECT_TRUE(world.log().Contains("SetParent refused"));
}

}  // namespace
