#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/inplace_function.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class FieldWriter;
class GameObject;
class Sequence;
class Transform;
class World;

// Behaviour attached to a game object. The engine calls the virtual hooks in the order of each
// class's ExecutionOrder (lower first), then in creation order.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Delayed call by name, in game time; runs even if the object was deactivated meanwhile and
  // dies with this component.
  void Invoke(std::string_view name, float delaySeconds, Callback call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Runs a coroutine owned by this component until its first wait; it stops when the component
  // is destroyed or its object deactivated.
  void StartSequence(Sequence sequence);
  void StopAllSequences();

  // Class name shown in dumps and logs.
  virtual std::string TypeName() const;
  // Fields worth showing in a scene dump.
  virtual void DumpFields(FieldWriter&) const {}

 protected:
  Component() = default;

  // Lower runs first in every pass; the default is 0.
  virtual int ExecutionOrder() const { return 0; }
  // False for a class that overrides none of FixedUpdate, Update, LateUpdate, OnApplicationPause
  // and OnApplicationQuit: the frame passes then never visit it (a level holds thousands of such
  // renderers). Awake, OnEnable, Start, OnDisable and OnDestroy still run.
  virtual bool TakesFrameCalls() const { return true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  // The default frame and trigger hooks mark the component, and the pass (or the trigger delivery)
  // that called one drops it from then on: a class pays only for the hooks it overrides. They are
  // private so that an override cannot call them (`Component::Update()` does not compile): called
  // from an override, the mark would silently stop that override from ever running again.
  // A subclass still overrides them, in any access section.
  virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void Update() { idleHooks_ |= kIdleUpdate; }
  virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void OnTriggerEnter(Collider&) { idleHooks_ |= kIdleTriggerEnter; }
  virtual void OnTriggerStay(Collider&) { idleHooks_ |= kIdleTriggerStay; }
  virtual void OnTriggerExit(Collider&) { idleHooks_ |= kIdleTriggerExit; }

  friend class World;
  friend class GameObject;
  friend class ComponentEvents;
  friend struct LifecycleCalls;

  static constexpr std::uint8_t kIdleFixedUpdate = 1;
  static constexpr std::uint8_t kIdleUpdate = 2;
  static constexpr std::uint8_t kIdleLateUpdate = 4;
  static constexpr std::uint8_t kIdleTriggerEnter = 8;
  static constexpr std::uint8_t kIdleTriggerStay = 16;
  static constexpr std::uint8_t kIdleTriggerExit = 32;

  GameObject* owner_ = nullptr;
  std::uint64_t creation_ = 0;
  int order_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;    // in the world's pending-start list; off it while it cannot start
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  std::uint8_t idleHooks_ = 0;  // the frame and trigger hooks this class left to the defaults, as met
};

// The engine's way to call protected hooks (physics and other systems deliver events with it).
class ComponentEvents {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  // True once the class's hook for that phase was found to be the empty default.
  static bool IgnoresTriggerEnter(const Component& c) { return (c.idleHooks_ & Component::kIdleTriggerEnter) != 0; }
  static bool IgnoresTriggerStay(const Component& c) { return (c.idleHooks_ & Component::kIdleTriggerStay) != 0; }
  static bool IgnoresTriggerExit(const Component& c) { return (c.idleHooks_ & Component::kIdleTriggerExit) != 0; }
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
}  // namespace engine
