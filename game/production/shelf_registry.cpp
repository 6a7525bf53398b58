/*
 * Fills the desks entries in the order of the AddDesk calls; waking a registry makes it the
 * current one and restarts the numbering at 0.
 */
#include "game/production/shelf_registry.h"

#include "game/production/put_down.h"

namespace game {

engine::Ref<ShelfRegistry> ShelfRegistry::aipos;
int ShelfRegistry::addNum = 0;

void ShelfRegistry::ResetStatics() {
  aipos.Reset();
  addNum = 0;
}

void ShelfRegistry::Awake() {
  aipos = this;
  addNum = 0;
}

bool ShelfRegistry::AddDesk(PutDown& putDown) {
  if (addNum < 0 || addNum >= static_cast<int>(desks.size())) return false;
  desks[static_cast<std::size_t>(addNum)] = &putDown;
  ++addNum;
  return true;
}

}  // namespace game
