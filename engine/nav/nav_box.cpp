/*
 * Turns a transform and a local box into a centre with three world-space half-axes, and derives
 * world bounds and a tolerant comparison from them.
 */
#include "engine/nav/nav_box.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

NavBox NavBox::FromTransform(const Transform& transform, vec3 localCenter, vec3 size) {
  const mat4& m = transform.localToWorldMatrix();
  NavBox box;
  box.center = vec3(m * vec4(localCenter, 1.0f));
  // The matrix column carries rotation and scale: size 3 under scale 2 gives a half-axis of length
  // 3. abs makes a negative size act like a positive one.
  for (int i = 0; i < 3; ++i) box.halfAxes[i] = vec3(m[i]) * (std::abs(size[i]) * 0.5f);
  return box;
}

namespace {

// How far the box reaches from its centre along each world axis.
vec3 Reach(const NavBox& box) {
  return glm::abs(box.halfAxes[0]) + glm::abs(box.halfAxes[1]) + glm::abs(box.halfAxes[2]);
}

}  // namespace

vec3 NavBox::Min() const {
  return center - Reach(*this);
}

vec3 NavBox::Max() const {
  return center + Reach(*this);
}

// Axes are compared by index, so a square box turned a quarter about y counts as changed.
bool NavBox::NearlyEquals(const NavBox& other, float tolerance) const {
  auto close = [tolerance](vec3 a, vec3 b) {
    vec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
  };
  return close(center, other.center) && close(halfAxes[0], other.halfAxes[0]) &&
         close(halfAxes[1], other.halfAxes[1]) && close(halfAxes[2], other.halfAxes[2]);
}

}  // namespace engine
