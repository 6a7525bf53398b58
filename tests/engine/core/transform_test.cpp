#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::GameObject;
using engine::quat;
using engine::vec3;
using engine::World;
namespace math = engine::math;

namespace {

void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveYawTurnsForwardTowardRight) {
  ExpectNear(math::FromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::FromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});  // pitch down
  ExpectNear(math::LookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::LookRotation({0, 0, -1}) * math::kUp, {0, 1, 0});
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  quat q = math::FromEuler({30, 45, 60});
  quat manual = math::AngleAxis(45, math::kUp) * math::AngleAxis(30, math::kRight) * math::AngleAxis(60, math::kForward);
  EXPECT_NEAR(math::Angle(q, manual), 0.0f, 1e-3f);
  ExpectNear(math::ToEuler(q), {30, 45, 60}, 1e-3f);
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
  ExpectNear(a->transform().localPosition(), {-2, 0, 0});
  ExpectNear(a->transform().lossyScale(), vec3(1.0f));

  GameObject* b = world.CreateObject("b");
  b->transform().SetLocalPosition({0, 0, 1});
  b->transform().SetParent(&parent->transform(), false);
  ExpectNear(b->transform().localPosition(), {0, 0, 1});
  ExpectNear(b->transform().position(), {12, 0, 0});

  parent->transform().SetPosition({0, 0, 0});
  ExpectNear(b->transform().position(), {2, 0, 0});  // children follow a moved parent
}

TEST(Transform, ChildOrderSiblingIndexAndFind) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", &root->transform());
  GameObject* b = world.CreateObject("b", &root->transform());
  GameObject* c = world.CreateObject("c", &root->transform());
  world.CreateObject("deep", &b->transform());
  EXPECT_EQ(root->transform().GetChild(1), &b->transform());
  EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform().GetChild(7), nullptr);
  EXPECT_EQ(root->transform().Find("b/deep")->gameObject().name(), "deep");
  EXPECT_EQ(root->transform().Find("nope"), nullptr);
  b->transform().SetParent(nullptr);
  EXPECT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(world.roots().back(), &b->transform());
}

TEST(Transform, RefusesToParentUnderItsOwnChild) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b", &a->transform());
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(world.log().Contains("SetParent refused"));
}

}  // namespace
