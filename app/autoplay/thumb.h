#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace app::autoplay {

// A thumb on the floating joystick, fed through the engine's input queue as the mouse a phone
// reports for its first finger: down at a fixed spot of the playfield, dragged as far as the
// deflection asks, lifted when it asks for none.
class Thumb {
 public:
  // In 1080 x 1920 reference pixels: low on the screen, clear of the HUD.
  static constexpr engine::vec2 kAnchor{540.0f, 400.0f};
  // Canvas units for a full deflection: inside the stick's 50-unit rim, so its base never trails.
  static constexpr float kReach = 48.0f;

  // `push`: the deflection for this frame, x toward screen right (world +x), y toward screen up
  // (world +z), length up to 1; nothing lifts the thumb.
  void Apply(engine::World& world, std::optional<engine::vec2> push);
  bool down() const { return down_; }

 private:
  bool down_ = false;
  engine::vec2 at_{0.0f};  // screen pixels
};

}  // namespace app::autoplay
