#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {
class Input;
}

namespace game {

// Keys and a gamepad's left stick as a desktop stand-in for the joystick's drag: the same
// direction (x screen-right, y screen-up, length 1 at full push) and deflection (0 to 1).
struct DesktopDrive {
  static constexpr float kStickDeadZone = 0.2f;  // a resting stick drifts this far

  engine::vec3 dir{0.0f};
  float speed = 0.0f;

  // Held WASD or arrow keys win over the stick; nothing while neither is pushed.
  static std::optional<DesktopDrive> Read(const engine::Input& input);
};

}  // namespace game
