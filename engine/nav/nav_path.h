#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// A path over the navmesh: the corners an agent walks through, start and end included.
struct NavPath {
  enum class Status {
    kComplete,  // ends at the requested point (or the walkable point nearest to it)
    kPartial,   // the goal is cut off; ends at the reachable point closest to it
    kInvalid,   // no walkable start or goal nearby, or no navmesh
  };

  Status status = Status::kInvalid;
  std::vector<vec3> corners;

  float Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
  }
};

}  // namespace engine
