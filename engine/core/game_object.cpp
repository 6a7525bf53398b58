/*
 * Changes an object's active flag or component list and moves its transform's counters on before
 * telling the world.
 */
#include "engine/core/game_object.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  transform_.NoteSubtreeChange();
  transform_.NoteTreeChanged();
  world_->OnActiveChanged(*this);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before OnComponentAdded, because gameObject() and GetComponent on the component
  // dereference owner_.
  c.owner_ = this;
  components_.push_back(std::move(component));
  transform_.NoteSubtreeChange();
  transform_.NoteTreeChanged();
  world_->OnComponentAdded(c);
  return c;
}

}  // namespace engine
