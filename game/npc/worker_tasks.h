#pragma once

#include <array>

namespace game {

// The pick-up slots a worker tries for one destination, in the order it tries them.
struct PickUpOrder {
  std::array<int, 4> slots{};
  int count = 0;

  const int* begin() const { return slots.data(); }
  const int* end() const { return slots.data() + count; }
};

// Shelves 0, 3 and 6 are stocked from the four spawner slots of their line (0, 7, 13 upward); any
// other shelf from the one maker-desk output slot of its goods.
PickUpOrder ShelfPickUps(int shelf);

// A maker desk fed at drop-off slot `dropOff` takes the raw material of its line, trying the
// line's spawner slots from the last one down: wool for 0 to 2, silk for 3 and 4, cotton above.
PickUpOrder MakerPickUps(int dropOff);

}  // namespace game
