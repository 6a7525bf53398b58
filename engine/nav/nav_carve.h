#pragma once

// How an obstacle is carved: the boxes handed to the tile cache, shared by the native and the
// browser backends so both carve the same cells. No Detour types here.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_settings.h"

namespace engine {

// A tile-cache box obstacle: axis-aligned (bmin, bmax) or turned by `yaw` about y (center,
// extents), already widened by the agent radius.
struct CarveBox {
  bool aligned = true;
  vec3 bmin{0.0f};  // the bounds the tile cache is asked which tiles they touch
  vec3 bmax{0.0f};
  vec3 center{0.0f};
  vec3 extents{0.0f};
  float yaw = 0.0f;  // radians, +z toward +x
  int tiles = 0;     // tiles it touches, at most kMaxTouchedTiles
};

// A tile-cache obstacle only remembers this many tiles.
constexpr int kMaxTouchedTiles = 8;

// The boxes that carve `box`: one, or halves of halves along the longer side until each touches
// at most kMaxTouchedTiles tiles, as counted by `countTiles(bmin, bmax)`. None when it touches
// no tile.
std::vector<CarveBox> CarveBoxes(const NavBox& box, const NavSettings& settings,
                                 const std::function<int(vec3, vec3)>& countTiles);

}  // namespace engine
