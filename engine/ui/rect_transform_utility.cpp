#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

const Camera* WorldCamera(const RectTransform& rect, const Camera* camera) {
  return camera ? camera : UiLayout::FindActiveCamera(rect.world());
}

bool Finite(vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screenPoint,
                                                              const Camera* camera, vec2& localOut) {
  const Canvas* canvas = Canvas::RootOf(rect.gameObject());
  vec2 screenSize = UiLayout::ScreenSizeOf(rect.world());
  mat4 toSpace;
  if (!canvas || !UiLayout::LocalToCanvasSpace(rect.transform(), screenSize, toSpace)) return false;

  // A ray in canvas space (pixels for a screen canvas, the world otherwise), met with the
  // rectangle's plane z = 0 in its local space.
  vec3 origin;
  vec3 direction;
  if (canvas->isScreenSpace()) {
    origin = vec3(screenPoint, 0.0f);
    direction = vec3(0.0f, 0.0f, 1.0f);
  } else {
    const Camera* cam = WorldCamera(rect, camera);
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay(screenPoint, screenSize);
    origin = ray.origin;
    direction = ray.direction;
  }
  mat4 toLocal = glm::inverse(toSpace);
  vec3 o = vec3(toLocal * vec4(origin, 1.0f));
  vec3 d = vec3(toLocal * vec4(direction, 0.0f));
  if (!Finite(o) || !Finite(d) || std::abs(d.z) <= 1e-6f * glm::length(d)) return false;
  float t = -o.z / d.z;
  // A screen canvas's ray runs both ways (no eye); a camera sees only what is in front of it.
  if (!canvas->isScreenSpace() && t < 0.0f) return false;
  vec3 hit = o + d * t;
  localOut = vec2(hit.x, hit.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, vec2 screenPoint,
                                                        const Camera* camera) {
  const Canvas* canvas = Canvas::RootOf(rect.gameObject());
  if (!canvas) return false;
  const Camera* cam = canvas->isScreenSpace() ? nullptr : WorldCamera(rect, camera);
  return UiLayout::ScreenQuad(rect, UiLayout::ScreenSizeOf(rect.world()), cam).Contains(screenPoint);
}

}  // namespace engine
