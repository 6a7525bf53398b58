/*
 * Steps a world by frame count or by game time.
 */
#include "tests/support/world_steps.h"

namespace testing_support {

void StepFrames(engine::World& world, int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.Step(dt);
}

void StepSeconds(engine::World& world, float seconds, float dt) {
  // The small margin keeps rounding in the clock from costing an extra frame.
  double end = world.time().time + seconds - 1e-6;
  while (world.time().time < end) world.Step(dt);
}

}  // namespace testing_support
