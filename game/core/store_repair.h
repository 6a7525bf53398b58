#pragma once

#include "engine/store/key_value_store.h"

namespace game {

// The store is outside input as the save record is: brings the entries the game reads as ints back
// into their ranges. "Coin" is at least 0 and "Level" at least 1; the switches keep their value.
// An entry is read as the save record reads an int member: an int, or a float holding a whole
// number (300.0 becomes 300). Anything else (2.5, "300", 1e30) is removed, so its default applies;
// the start-money flag, whose presence is its meaning, becomes 0 instead. One note per changed
// entry, none when the store was sound. Given to the store's Load, which reports them.
engine::KeyValueStore::Repairs RepairStore(engine::KeyValueStore& store);

}  // namespace game
