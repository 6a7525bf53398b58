#pragma once

#include "engine/core/math.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // The screen point (pixels from the bottom left) in `rect`'s local space (origin at its pivot,
  // canvas units), on the plane of the rectangle. False when the point's ray misses that plane
  // (edge-on, or behind the camera) or the rectangle is under no canvas.
  // Screen canvases ignore `camera` (null means overlay; a UI camera sees the same picture).
  // World canvases are seen through `camera`, or through UiLayout::FindActiveCamera when null.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screenPoint, const Camera* camera,
                                                 vec2& localOut);
  // Whether the screen point lies inside the rectangle, by the same quad the renderer draws.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, vec2 screenPoint, const Camera* camera = nullptr);
};

}  // namespace engine
