#pragma once

#include "engine/core/world.h"

namespace testing_support {

constexpr float kFrame = 1.0f / 60.0f;

// Runs `frames` frames of `dt` seconds each.
void StepFrames(engine::World& world, int frames, float dt = kFrame);
// Runs frames until `seconds` of game time have passed.
void StepSeconds(engine::World& world, float seconds, float dt = kFrame);

}  // namespace testing_support
