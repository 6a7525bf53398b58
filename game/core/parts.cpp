/*
 * Finds objects by child position in the transform tree; a failed ChildPart lookup is logged with
 * its owner and returns null, so callers must check.
 */
#include "game/core/parts.h"

namespace game {

std::string PartOwner(const engine::Component& owner) {
  return owner.TypeName() + " on '" + owner.gameObject().name() + "'";
}

void LogMissingPart(const engine::Component& owner, std::string_view part, std::string_view lookedIn) {
  owner.world().log().Warning(PartOwner(owner) + ": no " + std::string(part) + " in " + std::string(lookedIn) +
                              "; the step is skipped");
}

engine::Transform* ChildPart(const engine::Component& owner, const engine::Transform* parent, int index,
                             std::string_view part) {
  engine::Transform* child = parent ? parent->GetChild(index) : nullptr;
  if (child) return child;
  // A null parent gets its own message, because the other one reads the parent's name and child
  // count.
  if (!parent) {
    LogMissingPart(owner, part, "a missing parent");
  } else {
    LogMissingPart(owner, part,
                   "child " + std::to_string(index) + " of '" + parent->gameObject().name() + "', which has " +
                       std::to_string(parent->childCount()) + " children");
  }
  return nullptr;
}

engine::Transform* TopOf(const engine::Transform* pile) {
  // The last child is the top: with 3 children, index 2. A null or empty pile gives null without a
  // warning.
  return pile && pile->childCount() > 0 ? pile->GetChild(pile->childCount() - 1) : nullptr;
}

engine::GameObject* TopObjectOf(const engine::Transform* pile) {
  engine::Transform* top = TopOf(pile);
  return top ? &top->gameObject() : nullptr;
}

}  // namespace game
