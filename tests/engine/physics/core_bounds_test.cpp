// The bounds that spare most trigger pairs GJK: each must hold for any two cores (boxes, segments
// and points, turned every way), and they must pin the distance where it is plain to work out.

#include "engine/physics/core_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::CoreBox;
using engine::CoreBounds;
using engine::quat;
using engine::vec3;

CoreBox Core(vec3 center, vec3 half, quat turn = quat(1, 0, 0, 0)) {
  CoreBox box;
  box.center = center;
  box.half = half;
  for (int i = 0; i < 3; ++i) {
    vec3 axis(0.0f);
    axis[i] = 1.0f;
    box.axis[i] = turn * axis;
  }
  return box;
}

// How far `p` is outside `box` along its worst axis (zero or less inside).
float Outside(const CoreBox& box, vec3 p) {
  float worst = -1e9f;
  for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(glm::dot(p - box.center, box.axis[i])) - box.half[i]);
  return worst;
}

vec3 PointIn(const CoreBox& box, vec3 unit) {
  return box.center + unit.x * box.half.x * box.axis[0] + unit.y * box.half.y * box.axis[1] +
         unit.z * box.half.z * box.axis[2];
}

TEST(PhysicsCoreBounds, HoldForAnyTwoCores) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> size(0.0f, 1.5f);
  auto vector = [&](float scale) { return vec3(unit(random), unit(random), unit(random)) * scale; };
  auto turn = [&] { return glm::normalize(quat(unit(random), unit(random), unit(random), unit(random))); };
  // Boxes, and boxes flattened to plates, segments (capsule cores) and points (sphere cores).
  auto half = [&] {
    vec3 h(size(random), size(random), size(random));
    switch (random() % 4) {
      case 0:
        h.x = 0.0f;
        break;
      case 1:
        h.x = h.y = 0.0f;
        break;
      case 2:
        h = vec3(0.0f);
        break;
    }
    return h;
  };
  int apart = 0;
  for (int n = 0; n < 3000; ++n) {
    const CoreBox a = Core(vector(2.0f), half(), turn());
    const CoreBox b = Core(vector(2.0f), half(), turn());
    const CoreBounds bounds = engine::BoundCoreDistance(a, b);
    // Above: two points of the cores, that far apart.
    EXPECT_LT(Outside(a, bounds.onA), 1e-5f) << "case " << n;
    EXPECT_LT(Outside(b, bounds.onB), 1e-5f) << "case " << n;
    EXPECT_NEAR(bounds.upper, glm::length(bounds.onA - bounds.onB), 1e-5f) << "case " << n;
    // Below: no two points of the cores are closer.
    EXPECT_GE(bounds.lower, 0.0f);
    EXPECT_LE(bounds.lower, bounds.upper) << "case " << n;
    float nearest = bounds.upper;
    for (int k = 0; k < 200; ++k) {
      vec3 onA = PointIn(a, vector(1.0f));
      vec3 onB = PointIn(b, vector(1.0f));
      // Corners and faces too, where the closest points of boxes lie.
      if (k % 2) onA = PointIn(a, glm::sign(vector(1.0f)));
      if (k % 3 == 0) onB = PointIn(b, glm::sign(vector(1.0f)));
      nearest = std::min(nearest, glm::length(onA - onB));
    }
    EXPECT_LE(bounds.lower, nearest + 1e-5f) << "case " << n;
    apart += bounds.lower > 0.0f ? 1 : 0;
    // Asked to end once the cores are known to be closer than some distance: still two points of
    // them, and the whole search where they are not.
    const float enough = size(random);
    const CoreBounds early = engine::BoundCoreDistance(a, b, enough);
    EXPECT_LT(Outside(a, early.onA), 1e-5f) << "case " << n;
    EXPECT_LT(Outside(b, early.onB), 1e-5f) << "case " << n;
    EXPECT_NEAR(early.upper, glm::length(early.onA - early.onB), 1e-5f) << "case " << n;
    EXPECT_GE(early.upper, bounds.upper) << "case " << n;
    if (early.upper >= enough) {
      EXPECT_EQ(early.upper, bounds.upper) << "case " << n;
      EXPECT_EQ(early.lower, bounds.lower) << "case " << n;
    } else {
      EXPECT_EQ(early.lower, 0.0f) << "case " << n;
    }
  }
  EXPECT_GT(apart, 300) << "the cases meet and part";
}

struct ExactCase {
  const char* name;
  CoreBox a;
  CoreBox b;
  float distance;
};

void PrintTo(const ExactCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsCoreBoundsExact : public testing::TestWithParam<ExactCase> {};

TEST_P(PhysicsCoreBoundsExact, PinTheDistance) {
  const ExactCase& c = GetParam();
  const CoreBounds bounds = engine::BoundCoreDistance(c.a, c.b);
  EXPECT_NEAR(bounds.upper, c.distance, 1e-4f);
  EXPECT_NEAR(bounds.lower, c.distance, 1e-4f);
}

const quat kQuarterTurnY = glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0));
const quat kEighthTurnZ = glm::angleAxis(glm::radians(45.0f), vec3(0, 0, 1));

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsCoreBoundsExact,
    testing::Values(
        ExactCase{"BoxesFaceToFace", Core({0, 0, 0}, {1, 1, 1}), Core({3, 0.5f, 0}, {0.5f, 2, 2}), 1.5f},
        ExactCase{"BoxesOverlapping", Core({0, 0, 0}, {1, 1, 1}), Core({1.5f, 0, 0}, {1, 1, 1}, kEighthTurnZ), 0.0f},
        ExactCase{"PointOffACorner", Core({0, 0, 0}, {1, 2, 3}), Core({4, 6, 3}, {0, 0, 0}), 5.0f},
        ExactCase{"PointOffATurnedFace", Core({0, 0, 0}, {1, 2, 3}, kQuarterTurnY), Core({5, 0, 0}, {0, 0, 0}), 2.0f},
        ExactCase{"PointInside", Core({0, 0, 0}, {1, 2, 3}, kEighthTurnZ), Core({0.5f, 0, 0}, {0, 0, 0}), 0.0f},
        // A diamond (a box turned 45 degrees about z) against a segment standing beside its tip.
        ExactCase{"SegmentBesideADiamond", Core({0, 0, 0}, {1, 1, 1}, kEighthTurnZ), Core({2.5f, 0, 0}, {0, 3, 0}),
                  2.5f - std::sqrt(2.0f)},
        ExactCase{"CrossedSegments", Core({0, 0, 0}, {2, 0, 0}), Core({0, 0.7f, 0}, {0, 0, 2}), 0.7f}),
    [](const testing::TestParamInfo<ExactCase>& p) { return std::string(p.param.name); });

// Two tumbling goods where Bullet's GJK stops early and puts their cores 0.069 m apart, though
// they are at most 0.013 m apart (points of both that close are known): with margins of 0.065
// they overlap.
TEST(PhysicsCoreBoundsScene, TumblingBoxesThatOverlapTouch) {
  engine::World world;
  auto log = std::make_shared<physics_test::EventLog>();
  engine::GameObject* crate = physics_test::MakeObject(world, "Crate", {23.2989845f, 1.33030605f, -15.9657192f});
  crate->transform().SetRotation(quat(0.526222706f, -0.237379089f, -0.801265419f, 0.157208771f));
  physics_test::AddBox(crate, {2, 1, 4}, true);
  physics_test::Listen(crate, log);
  engine::GameObject* bale = physics_test::MakeObject(world, "Bale", {24.762434f, 1.05993748f, -14.1031342f});
  bale->transform().SetRotation(quat(0.581012607f, 0.0945175365f, -0.799426377f, -0.120034143f));
  physics_test::AddBox(bale, {1, 0.5f, 2});
  world.Step(physics_test::kStep);
  EXPECT_EQ(physics_test::Count(*log, "stay Crate<-Bale"), 1);
}

}  // namespace
