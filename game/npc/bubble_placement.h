#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Where one label goes on screen among those already placed: at home if it is free there, else
// shifted up or aside (down only as a last resort) by as little as it takes, always inside the
// area it may use (the screen, less the HUD's top row). Pixels.
struct BubblePlacement {
  static constexpr float kGap = 6.0f;     // between two labels
  static constexpr float kMargin = 8.0f;  // from the area's edge
  // A label already moved keeps that move over another one only a little shorter, so that it
  // does not flip from side to side while its customer walks.
  static constexpr float kKeepFactor = 0.7f;
  static constexpr float kDownFactor = 2.0f;  // moving down costs this much more: it covers the customer

  // The shift of `home` (in pixels) that places it. `previous` is last frame's shift.
  static engine::vec2 Place(const engine::Rect& home, const std::vector<engine::Rect>& placed, const engine::Rect& area,
                            engine::vec2 previous = engine::vec2(0.0f));
  // Whether two labels come closer than half the gap.
  static bool Overlap(const engine::Rect& a, const engine::Rect& b);
  static engine::Rect Shifted(const engine::Rect& r, engine::vec2 by) {
    return {r.x + by.x, r.y + by.y, r.width, r.height};
  }
};

}  // namespace game
