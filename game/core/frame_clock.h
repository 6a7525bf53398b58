#pragma once

#include <cmath>

namespace game {

// Waits the game tunes in frames are frames of a 60 Hz display. A FrameClock counts them from game
// time, so a 120 Hz phone waits as long as a 60 Hz one, and at 60 Hz it counts one per frame.
class FrameClock {
 public:
  static constexpr double kFrameRate = 60.0;

  // Adds one rendered frame of `deltaTime` game seconds; the whole 60 Hz frames counted so far.
  int Tick(float deltaTime) {
    seconds_ += deltaTime;
    // The margin keeps the sum of many 1/60 s steps from landing just under a whole frame.
    frames_ = static_cast<int>(std::floor(seconds_ * kFrameRate + 1e-6));
    return frames_;
  }
  int frames() const { return frames_; }
  void Reset() {
    seconds_ = 0.0;
    frames_ = 0;
  }

 private:
  double seconds_ = 0.0;
  int frames_ = 0;
};

}  // namespace game
