#pragma once

#include "engine/input/input.h"

namespace engine {
class World;
}

namespace game {

// Developer keys, polled once per frame from the per-frame hook list. Touch devices have no
// keyboard, so they never fire there.
class M_GetInput {
 public:
  static constexpr engine::Key kAddCoinsKey = engine::Key::C;
  static constexpr int kAddedCoins = 100;

  static void UpdateInput(engine::World& world);
};

}  // namespace game
