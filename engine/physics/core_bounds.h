#pragma once

#include "engine/core/math.h"

namespace engine {

// A collider's core as Bullet's overlap test sees it: the shape without its margin, a box with
// some half extents zero (a capsule's core is its axis, a sphere's its centre). Two shapes
// overlap when their cores are closer than their margins together.
struct CoreBox {
  vec3 center{0.0f};
  vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit, at right angles
  vec3 half{0.0f};
};

// Cheap bounds on the distance between two cores, so that only pairs near the margins need GJK.
struct CoreBounds {
  float lower = 0.0f;  // the cores are at least this far apart (0 when the search ended early)
  float upper = 0.0f;  // two points of the cores this far apart:
  vec3 onA{0.0f};
  vec3 onB{0.0f};
};

// The point of `box` closest to `p`.
vec3 ClosestPoint(const CoreBox& box, vec3 p);
// Ends as soon as the upper bound is below `enough`: the cores are then known to be that close.
CoreBounds BoundCoreDistance(const CoreBox& a, const CoreBox& b, float enough = 0.0f);

}  // namespace engine
