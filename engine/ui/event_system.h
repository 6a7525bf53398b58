#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Button;
class Graphic;

// The pointer side of the UI: which graphics lie under a screen point, and button clicks.
//
// One per world, reached through EventSystem::Of(world); a scene may also carry one on an object
// of its own (the first one enabled is the one Of returns). Its Update runs at order -200, before
// every game component, so a click's listeners have run before the game reads this frame's input.
//
// Pointers: while any touch is down the touches are the pointers (each finger on its own) and the
// mouse is ignored, because platforms report a finger as a mouse too; otherwise mouse button 0.
// A touch that begins and ends within one frame (input shows only its end) still counts as a tap.
//
// Hit test: only graphics that are enabled, on active objects, under an enabled canvas, and have
// raycastTarget. Screen canvases are above world canvases; within each, higher sortingOrder is
// above; within a canvas, later in the hierarchy (a later sibling, a child over its parent) is
// above, as it is drawn later. World canvases are seen through UiLayout::FindActiveCamera.
class EventSystem final : public Component {
 public:
  static constexpr int kExecutionOrder = -200;

  // The world's event system, made on an object named "EventSystem" when there is none yet
  // (enabling a Canvas asks for it, so a scene with UI always has one).
  static EventSystem& Of(World& world);

  bool IsPointerOverUI(vec2 screenPoint) const;
  // The mouse pointer.
  bool IsPointerOverGameObject() const;
  // The touch with that finger id, this frame; false when no such touch exists.
  bool IsPointerOverGameObject(int fingerId) const;
  // Graphics under the point that take raycasts, topmost first.
  std::vector<Graphic*> RaycastAll(vec2 screenPoint) const;
  void RaycastAll(vec2 screenPoint, std::vector<Graphic*>& out) const;
  // The topmost one, or null.
  Graphic* RaycastTop(vec2 screenPoint) const;

  std::string TypeName() const override { return "EventSystem"; }

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static constexpr int kMousePointer = -1;
  struct Press {
    int pointer;
    Ref<Button> button;
  };

  bool isCurrent() const;
  Button* ButtonAt(vec2 screenPoint) const;
  void PointerDown(int pointer, vec2 screenPoint);
  void PointerUp(int pointer, vec2 screenPoint);
  void PointerCancel(int pointer);
  // Ends the pointer's press, if it has one: the button it held (null when gone) is let go.
  Ref<Button> TakePress(int pointer);
  void ReleaseAll();
  void CollectRaycastTargets() const;

  std::vector<Press> presses_;
  std::vector<int> heldFingers_;  // touches still down at the end of the last update
  mutable std::vector<UiDrawItem> raycastItems_;  // reused by every raycast, refilled each time
};

}  // namespace engine
