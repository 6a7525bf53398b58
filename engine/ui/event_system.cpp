/*
 * Turns touches or the left mouse button into button clicks, and answers which graphic lies under
 * a screen point. Each frame the current event system syncs the layout, then passes pointer
 * changes to PointerDown, PointerUp and PointerCancel. A press is kept in presses_ and counted in
 * its button's pressedBy_, so the two must change together. Hit tests refill the shared
 * raycastItems_ on each call.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_registry.h"

namespace engine {

EventSystem& EventSystem::Of(World& world) {
  UiRegistry& registry = UiRegistry::Of(world);
  EventSystem* fallback = nullptr;
  for (const Ref<EventSystem>& ref : registry.eventSystems) {
    EventSystem* e = ref.get();
    if (!e) continue;
    if (e->isActiveAndEnabled()) return *e;
    // Remembers the first living but inactive system, which is preferred to creating another.
    if (!fallback) fallback = e;
  }
  if (fallback) return *fallback;
  GameObject* object = world.CreateObject("EventSystem");
  EventSystem* made = object->AddComponent<EventSystem>();
  registry.AddEventSystem(*made);  // also when the object is held back by a template build
  return *made;
}

bool EventSystem::isCurrent() const {
  return &Of(world()) == this;
}

// Known from its wake on, not only once enabled: a tree built at once wakes everything before it
// enables anything, and a canvas enabled by another component's Awake must find this one rather
// than make a second.
void EventSystem::Awake() {
  UiRegistry::Of(world()).AddEventSystem(*this);
}

void EventSystem::OnEnable() {
  UiRegistry::Of(world()).AddEventSystem(*this);
}

void EventSystem::OnDisable() {
  // Held presses end without a click, and their buttons stop reading as pressed.
  ReleaseAll();
}

void EventSystem::CollectRaycastTargets() const {
  World& w = world();
  UiLayout::CollectItems(w, UiLayout::ScreenSizeOf(w), nullptr, true, true, raycastItems_);
}

void EventSystem::RaycastAll(vec2 screenPoint, std::vector<Graphic*>& out) const {
  out.clear();
  CollectRaycastTargets();
  // Walked from the back, so the item collected last comes first in `out`; RaycastTop uses the
  // same order and stops at its first hit.
  for (auto it = raycastItems_.rbegin(); it != raycastItems_.rend(); ++it) {
    if (it->quad.Contains(screenPoint)) out.push_back(const_cast<Graphic*>(it->graphic));
  }
}

std::vector<Graphic*> EventSystem::RaycastAll(vec2 screenPoint) const {
  std::vector<Graphic*> out;
  RaycastAll(screenPoint, out);
  return out;
}

Graphic* EventSystem::RaycastTop(vec2 screenPoint) const {
  CollectRaycastTargets();
  for (auto it = raycastItems_.rbegin(); it != raycastItems_.rend(); ++it) {
    if (it->quad.Contains(screenPoint)) return const_cast<Graphic*>(it->graphic);
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUI(vec2 screenPoint) const {
  return RaycastTop(screenPoint) != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  return IsPointerOverUI(world().input().mousePosition());
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  for (const Touch& t : world().input().touches()) {
    if (t.fingerId == fingerId) return IsPointerOverUI(t.position);
  }
  return false;
}

Button* EventSystem::ButtonAt(vec2 screenPoint) const {
  Graphic* top = RaycastTop(screenPoint);
  if (!top) return nullptr;
  // The press belongs to the nearest working button above the graphic that was hit.
  for (const Transform* t = &top->transform(); t; t = t->parent()) {
    // A disabled button lets the press pass to one further up. A button that is enabled but not
    // interactable still takes it, and PointerDown then ignores the press, so nothing behind it
    // reacts.
    for (Button* b : t->gameObject().GetComponents<Button>()) {
      if (b->isActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

void EventSystem::PointerDown(int pointer, vec2 screenPoint) {
  // Drops a press this pointer still holds, so a pointer has at most one entry in presses_.
  PointerCancel(pointer);
  Button* b = ButtonAt(screenPoint);
  if (!b || !b->interactable) return;
  ++b->pressedBy_;
  presses_.push_back({pointer, Ref<Button>(b)});
}

void EventSystem::PointerUp(int pointer, vec2 screenPoint) {
  // The press is taken back before the listeners run, so they already see the button without it. A
  // click needs the same button under the pointer at both ends, and interactable is tested again
  // because it may have changed in between.
  Button* b = TakePress(pointer).get();
  if (b && ButtonAt(screenPoint) == b && b->interactable) b->onClick.Invoke();
}

void EventSystem::PointerCancel(int pointer) {
  TakePress(pointer);
}

Ref<Button> EventSystem::TakePress(int pointer) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [pointer](const Press& p) { return p.pointer == pointer; });
  if (it == presses_.end()) return {};
  // Copied before the erase invalidates the iterator. The entry goes even if the button was
  // destroyed. With two fingers on one button the count falls from 2 to 1, so it still reads as
  // pressed.
  Ref<Button> button = it->button;
  presses_.erase(it);
  if (Button* b = button.get()) --b->pressedBy_;
  return button;
}

void EventSystem::ReleaseAll() {
  for (const Press& p : presses_) {
    if (Button* b = p.button.get()) --b->pressedBy_;
  }
  presses_.clear();
}

void EventSystem::Update() {
  if (!isCurrent()) return;
  World& w = world();
  UiLayout::SyncTransforms(w, UiLayout::ScreenSizeOf(w));
  const Input& input = w.input();
  if (input.touchCount() > 0) {
    // While there are touches the mouse is ignored, so a press it held is dropped without a click.
    PointerCancel(kMousePointer);
    for (const Touch& t : input.touches()) {
      switch (t.phase) {
        case TouchPhase::Began:
          PointerDown(t.fingerId, t.position);
          break;
        case TouchPhase::Ended:
          // A tap that began and ended within one frame shows only its end.
          if (std::find(heldFingers_.begin(), heldFingers_.end(), t.fingerId) == heldFingers_.end()) {
            PointerDown(t.fingerId, t.position);
          }
          PointerUp(t.fingerId, t.position);
          break;
        case TouchPhase::Canceled:
          PointerCancel(t.fingerId);
          break;
        default:
          break;
      }
    }
    // Rebuilt after the loop, because the Ended case above needs the fingers held at the end of
    // the previous frame.
    heldFingers_.clear();
    for (const Touch& t : input.touches()) {
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) heldFingers_.push_back(t.fingerId);
    }
    return;
  }
  heldFingers_.clear();
  // Down comes before up, so a press and release within one frame still click.
  if (input.GetMouseButtonDown(0)) PointerDown(kMousePointer, input.mousePosition());
  if (input.GetMouseButtonUp(0)) PointerUp(kMousePointer, input.mousePosition());
}

}  // namespace engine
