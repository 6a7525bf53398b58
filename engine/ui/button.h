#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// A list of no-argument listeners, called in the order they were added.
class UiEvent {
 public:
  void AddListener(std::function<void()> listener);
  // The listener is skipped once `owner` is destroyed, so a button that outlives the component
  // that subscribed never calls into a dead one.
  void AddListener(Component& owner, std::function<void()> listener);
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Listeners added while it runs are called from the next Invoke on.
  void Invoke() const;

 private:
  struct Listener {
    std::function<void()> call;
    Ref<Component> owner;
    bool owned = false;
  };
  std::vector<Listener> listeners_;
};

// Clicked when a pointer goes down over it and comes up over it again (the EventSystem drives it).
// It is hit through the graphics that take raycasts on its object or on its children.
class Button final : public Component {
 public:
  UiEvent onClick;
  bool interactable = true;

  // Held down by a pointer that has not yet come up; the renderer may tint it.
  bool pressed() const { return pressedBy_ > 0; }

  std::string TypeName() const override { return "Button"; }
  void DumpFields(FieldWriter& out) const override;

 private:
  friend class EventSystem;
  int pressedBy_ = 0;  // pointers currently holding it
};

}  // namespace engine
