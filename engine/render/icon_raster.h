#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/sprite.h"

namespace engine {

// Whether the UI shader draws the shape itself (rectangles, circles, rings) rather than from
// a rasterised icon.
bool IsAnalyticShape(SpriteShape shape);

// The icon as an 8-bit coverage mask of `side` x `side` pixels, first row at the top. Every
// icon fills most of its square and is empty outside its shape.
std::vector<std::uint8_t> RasterizeIcon(SpriteShape shape, int side);

}  // namespace engine
