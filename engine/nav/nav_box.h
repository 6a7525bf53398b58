#pragma once

#include "engine/core/math.h"

namespace engine {

class Transform;

// A box in world space: its centre and three half-axes (the box's local axes, scaled by half
// its size). The shape NavSurface and NavObstacle hand to the navmesh.
struct NavBox {
  vec3 center{0.0f};
  vec3 halfAxes[3] = {vec3(0.0f), vec3(0.0f), vec3(0.0f)};

  // The box `size` around `localCenter` in the space of `transform`.
  static NavBox FromTransform(const Transform& transform, vec3 localCenter, vec3 size);

  vec3 Min() const;
  vec3 Max() const;
  // Same box to within `tolerance` world units on the centre and every half-axis.
  bool NearlyEquals(const NavBox& other, float tolerance) const;
};

}  // namespace engine
