#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

// The first component of class T on `object`, as GetComponent<T> finds it. T is final, so a
// component is one exactly when its dynamic type is T: one type compare per component, where
// dynamic_cast walks the class tree. The layout asks this for every object of every chain it
// resolves.
template <class T>
T* ExactComponent(const GameObject& object) {
  static_assert(std::is_final_v<T>, "only a final class has no subclass to miss");
  for (const auto& owned : object.components()) {
    Component& c = *owned;
    if (typeid(c) == typeid(T)) return static_cast<T*>(&c);
  }
  return nullptr;
}

}  // namespace engine
