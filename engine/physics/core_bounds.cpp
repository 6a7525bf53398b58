#include "engine/physics/core_bounds.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far `box` reaches from its centre along unit `n`.
float Reach(const CoreBox& box, vec3 n) {
  return box.half.x * std::abs(glm::dot(box.axis[0], n)) + box.half.y * std::abs(glm::dot(box.axis[1], n)) +
         box.half.z * std::abs(glm::dot(box.axis[2], n));
}

// The gap between the two cores' extents along `n` (any length; too short ones are skipped).
// Every axis gives a lower bound of the distance: the cores' shadows on it are that far apart.
float Gap(const CoreBox& a, const CoreBox& b, vec3 n) {
  const float length = glm::length(n);
  if (length < 1e-4f) return 0.0f;
  n /= length;
  return std::abs(glm::dot(b.center - a.center, n)) - Reach(a, n) - Reach(b, n);
}

}  // namespace

vec3 ClosestPoint(const CoreBox& box, vec3 p) {
  const vec3 d = p - box.center;
  vec3 q = box.center;
  for (int i = 0; i < 3; ++i) {
    const float t = std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
    q += t * box.axis[i];
  }
  return q;
}

CoreBounds BoundCoreDistance(const CoreBox& a, const CoreBox& b, float enough) {
  CoreBounds out;
  // Above: points of each core walked toward the other, a few times over.
  vec3 onB = b.center;
  vec3 onA = ClosestPoint(a, onB);
  out.upper = 1e30f;
  for (int i = 0; i < 3; ++i) {
    onB = ClosestPoint(b, onA);
    const float d = glm::length(onA - onB);
    if (d < out.upper) {
      out.upper = d;
      out.onA = onA;
      out.onB = onB;
    }
    if (d == 0.0f || d < enough) return out;
    onA = ClosestPoint(a, onB);
  }
  // Below: the separating axes of two boxes, and the direction between the two closest points so
  // far (the best axis when the walk has found the closest pair).
  float lower = Gap(a, b, out.onB - out.onA);
  for (int i = 0; i < 3; ++i) {
    lower = std::max({lower, Gap(a, b, a.axis[i]), Gap(a, b, b.axis[i])});
    for (int j = 0; j < 3; ++j) lower = std::max(lower, Gap(a, b, glm::cross(a.axis[i], b.axis[j])));
  }
  out.lower = std::min(std::max(lower, 0.0f), out.upper);
  return out;
}

}  // namespace engine
