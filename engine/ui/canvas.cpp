#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_writer.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_registry.h"

namespace engine {

float Canvas::ScaleFactor(vec2 screenSize) const {
  if (!isScreenSpace()) return 1.0f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0.0f ||
      referenceResolution.y <= 0.0f) {
    return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  }
  vec2 reference = referenceResolution;
  bool turned = (screenSize.x > screenSize.y) != (reference.x > reference.y);
  if (scaleMode == CanvasScaleMode::ShrinkTurned && turned) reference = {reference.y, reference.x};
  float wide = screenSize.x / reference.x;
  float high = screenSize.y / reference.y;
  if (scaleMode == CanvasScaleMode::Shrink || scaleMode == CanvasScaleMode::ShrinkTurned) return std::min(wide, high);
  if (wide <= 0.0f || high <= 0.0f) return 0.0f;
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::log2(wide) * (1.0f - t) + std::log2(high) * t);
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

void Canvas::ForgetRootsFrom(const Transform& node) {
  for (const auto& c : node.gameObject().components()) {
    Component& component = *c;
    if (typeid(component) == typeid(Canvas)) static_cast<Canvas&>(component).layoutTree_.ForgetRoot();
  }
  for (const Transform* child : node.children()) ForgetRootsFrom(*child);
}

// Every canvas on an active object has woken, so a wake or a destroy is where a canvas appears
// above others or goes; re-parenting shows in each canvas's own chain of parents.
void Canvas::Awake() {
  ForgetRootsFrom(transform());
}

void Canvas::OnDestroy() {
  // A whole tree that goes takes the canvases below with it.
  if (!gameObject().destroyScheduled()) ForgetRootsFrom(transform());
}

void Canvas::OnEnable() {
  // Left as it stood while off; whatever changed meanwhile is laid out at the next pass.
  layoutTree_.ForgetSync();
  UiRegistry::Of(world()).AddCanvas(*this);
  // Buttons need the pointer side. On enable rather than on wake: event systems register when
  // enabled, and a scene's own one (earlier in execution order) is then already known.
  EventSystem::Of(world());
}

void Canvas::OnDisable() {
  UiRegistry::Of(world()).RemoveEnabledCanvas(*this);
}

void Canvas::DumpFields(FieldWriter& out) const {
  out.String("renderMode", isScreenSpace() ? "ScreenSpace" : "WorldSpace");
  out.Int("sortingOrder", sortingOrder);
}

}  // namespace engine
