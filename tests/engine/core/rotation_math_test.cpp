#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

using engine::quat;
using engine::vec3;
namespace math = engine::math;

namespace {

void ExpectNear(quat a, quat b, float eps) {
  EXPECT_NEAR(a.w, b.w, eps);
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The engine takes its rotations' trigonometry in double so the desktop and browser builds round
// alike; the results must still be glm's.
TEST(RotationMath, AgreesWithGlm) {
  struct Turn {
    vec3 fromEuler;
    vec3 toEuler;
    float maxDegrees;
  };
  const Turn turns[] = {
      {{0, 0, 0}, {0, 90, 0}, 30},                                            // part of the way
      {{0, 10, 0}, {0, 350, 0}, 5},                                           // across 0
      {{0, 0, 0}, {0, 179, 0}, 100},                                          // nearly half a turn
      {{20, 30, 40}, {-50, 200, 10}, 45}, {{0, 45, 0}, {0, 45.0001f, 0}, 1},  // nearly the same: the linear branch
      {{10, 0, 0}, {10, 0, 0}, 1},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(testing::Message() << "to yaw " << t.toEuler.y);
    const quat from = glm::quat(glm::radians(t.fromEuler));
    const quat to = glm::quat(glm::radians(t.toEuler));
    const float angle = glm::degrees(glm::angle(glm::inverse(from) * to));
    EXPECT_NEAR(math::Angle(from, to), std::min(angle, 360.0f - angle), 1e-2f);
    const float share = std::min(1.0f, t.maxDegrees / std::max(math::Angle(from, to), 1e-3f));
    const quat want = glm::normalize(glm::slerp(from, to, share));
    const quat got = math::RotateTowards(from, to, t.maxDegrees);
    // Either sign is the same rotation.
    ExpectNear(glm::dot(got, want) < 0.0f ? -got : got, want, 1e-5f);
  }
  for (float degrees : {-170.0f, -33.3f, 0.0f, 12.5f, 90.0f, 271.0f}) {
    ExpectNear(math::AngleAxis(degrees, vec3(1, 2, -3)),
               glm::angleAxis(glm::radians(degrees), glm::normalize(vec3(1, 2, -3))), 1e-6f);
  }
}

}  // namespace
