/*
 * Maps a shelf or a maker desk's drop-off slot to the pick-up slots to try, in order. Both lookups
 * depend on nothing but their argument, and a negative number gives an empty order, so a loop over
 * it does nothing.
 */
#include "game/npc/worker_tasks.h"

namespace game {

namespace {

constexpr int kSpawnerGroupSize = 4;
constexpr int kSpawnerGroups[] = {0, 7, 13};  // wool, silk, cotton
constexpr int kShelvesPerLine = 3;            // a line's raw, half-made and finished goods

PickUpOrder Group(int first, bool downward) {
  PickUpOrder order;
  for (int i = 0; i < kSpawnerGroupSize; ++i) {
    order.slots[static_cast<std::size_t>(i)] = downward ? first + kSpawnerGroupSize - 1 - i : first + i;
  }
  order.count = kSpawnerGroupSize;
  return order;
}

PickUpOrder Single(int slot) {
  PickUpOrder order;
  order.slots[0] = slot;
  order.count = 1;
  return order;
}

}  // namespace

PickUpOrder ShelfPickUps(int shelf) {
  if (shelf < 0) return {};
  const int line = shelf / kShelvesPerLine;
  if (shelf % kShelvesPerLine == 0 && line < 3) return Group(kSpawnerGroups[line], false);
  // The offset grows past each line's spawner slots: shelves 1 and 2 give slots 4 and 5, shelves 4
  // and 5 give 11 and 12.
  if (shelf < 4) return Single(shelf + 3);
  if (shelf < 7) return Single(shelf + 7);
  return Single(shelf + 10);
}

PickUpOrder MakerPickUps(int dropOff) {
  if (dropOff < 0) return {};
  if (dropOff <= 2) return Group(kSpawnerGroups[0], true);
  if (dropOff <= 4) return Group(kSpawnerGroups[1], true);
  return Group(kSpawnerGroups[2], true);
}

}  // namespace game
