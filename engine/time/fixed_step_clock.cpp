#include <cmath>

#include "engine/time/time.h"

namespace engine {

int FixedStepClock::Advance(double scaledDelta, double fixedDelta) {
  gameTime_ += scaledDelta;
  // A tiny tolerance so 3 frames of 1/60 s (0.05 s) count 2 full steps of 0.02 s.
  auto due = static_cast<std::int64_t>(std::floor(gameTime_ / fixedDelta + 1e-6));
  int run = static_cast<int>(due - steps_);
  return run > 0 ? run : 0;
}

}  // namespace engine
