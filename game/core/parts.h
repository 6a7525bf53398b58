#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace game {

// How a part lookup names its owner in a log line: "Trigger on 'Pad'".
std::string PartOwner(const engine::Component& owner);

// The warning for a part `owner` needs and does not have, naming where it was looked for.
void LogMissingPart(const engine::Component& owner, std::string_view part, std::string_view lookedIn);

// Child `index` of `parent`, where the object's design puts a part by its place (a pad root in its group,
// a slot of a pile). Null, after one warning naming the owner, the part and the place, when it is not there.
engine::Transform* ChildPart(const engine::Component& owner, const engine::Transform* parent, int index,
                             std::string_view part);

// The last child: the top of a pile of carried or stacked things; null for an empty pile (which is normal).
engine::Transform* TopOf(const engine::Transform* pile);
engine::GameObject* TopObjectOf(const engine::Transform* pile);

// True when the part a template handed `owner` is there; otherwise one warning and false.
template <class T>
bool HasPart(const engine::Component& owner, const engine::Ref<T>& part, std::string_view name) {
  if (part) return true;
  LogMissingPart(owner, name, "the parts its template handed it");
  return false;
}

}  // namespace game
