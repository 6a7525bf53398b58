#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// A registry of the level in play (a class-wide reference), as `asker` may read it: null while the
// asker is hidden. A level being replaced is hidden until it goes, and its delayed calls still run;
// through this they never reach the new level's registry.
template <class T>
T* InPlayFor(const engine::Component& asker, const engine::Ref<T>& registry) {
  return asker.gameObject().activeInHierarchy() ? registry.get() : nullptr;
}

}  // namespace game
