#pragma once

#include <cstdint>

namespace engine {

// The clocks the game reads. Game and fixed time are scaled by timeScale; they stand still at 0.
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float timeScale = 1.0f;
  float fixedDeltaTime = kFixedDeltaTime;
  float maximumDeltaTime = kMaximumDeltaTime;

  double time = 0.0;           // game time at the start of this frame
  double fixedTime = 0.0;      // game time of the latest fixed step
  double unscaledTime = 0.0;
  float deltaTime = 0.0f;      // scaled frame time; fixedDeltaTime inside a fixed step
  float unscaledDeltaTime = 0.0f;
  std::int64_t frameCount = 0;
  std::int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// Turns real frame times into a number of fixed steps. Fixed time is an integer count of steps,
// so it never drifts from game time however long the run.
class FixedStepClock {
 public:
  // Advances game time by `scaledDelta` and returns how many fixed steps are due.
  int Advance(double scaledDelta, double fixedDelta);
  double gameTime() const { return gameTime_; }
  std::int64_t steps() const { return steps_; }
  double StepTime(double fixedDelta) const { return static_cast<double>(steps_) * fixedDelta; }
  void CountStep() { ++steps_; }

 private:
  double gameTime_ = 0.0;
  std::int64_t steps_ = 0;
};

}  // namespace engine
