#pragma once

#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace game {

// The store is outside input as the save record is: brings the entries the game reads as ints back
// into their ranges. "Coin" is at least 0 and "Level" at least 1; the switches keep their value.
// A number stored as a float or as text ("300", 300.0) becomes the int (rounded down), anything
// else that cannot be read as a number is removed, so its default applies. Returns one note per
// changed entry, empty when the store was sound.
std::vector<std::string> RepairStore(engine::KeyValueStore& store);

}  // namespace game
