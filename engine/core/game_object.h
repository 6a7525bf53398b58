/*
 * Holds an object's name, tag, flags, transform and components, and answers typed component
 * lookups. AddComponent builds the component and passes it to AttachComponent, which stores it and
 * tells the world. Lookups scan components_ in the order of attachment and follow the transforms'
 * parent and child links to reach other objects. The template bodies need Component to be
 * complete, hence the include at the end.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class World;

using ComponentList = PoolVector<std::unique_ptr<Component>>;

// A named, tagged node of the scene. Owned by the World; everything else holds Ref<GameObject>.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Marked for destruction at the end of this frame (or later); still fully alive until then.
  bool destroyScheduled() const { return destroyScheduled_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // The live list, not a copy: AddComponent appends to it, so a loop that may add components
  // should run over the vector from GetComponents.
  const ComponentList& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;

  Component& AttachComponent(std::unique_ptr<Component> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  // SetActive does not write this flag; it changes activeSelf_ and then calls the world.
  bool activeInHierarchy_ = true;
  bool destroyScheduled_ = false;
  bool destroyed_ = false;  // torn down; memory goes at the end of the destroy pass
  bool underConstruction_ = false;  // inside a template build: lifecycle waits for the whole tree
  Transform transform_{*this};
  // Declared last, so it is destroyed first: destructors of components still held here find the
  // transform and name intact.
  ComponentList components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before the move, which leaves `component` empty; from then on components_ owns the
  // object.
  T* raw = component.get();
  AttachComponent(std::move(component));
  return raw;
}

// The earliest attached match wins. A non-final T also matches classes derived from it, a final T
// only its exact type.
template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = ObjectCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = ObjectCast<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  // Returning here skips the children as well as this object's own components.
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = ObjectCast<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_.children()) {
    child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
    // With firstOnly the caller must pass an empty `out`, since any entry in it counts as a match
    // and ends the search.
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

// The walk starts at this object, so its own component wins over an ancestor's. Active state is
// not checked.
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().template GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace engine

#include "engine/core/component.h"  // NOLINT: completes the templates above for their users
