#include "game/player/desktop_drive.h"

#include <algorithm>

#include "engine/input/input.h"

namespace game {

using engine::Key;
using engine::vec2;

namespace {

float Axis(const engine::Input& input, Key minus, Key minusAlt, Key plus, Key plusAlt) {
  const bool low = input.GetKey(minus) || input.GetKey(minusAlt);
  const bool high = input.GetKey(plus) || input.GetKey(plusAlt);
  return static_cast<float>(high) - static_cast<float>(low);
}

}  // namespace

std::optional<DesktopDrive> DesktopDrive::Read(const engine::Input& input) {
  const vec2 keys(Axis(input, Key::A, Key::Left, Key::D, Key::Right), Axis(input, Key::S, Key::Down, Key::W, Key::Up));
  if (keys != vec2(0.0f)) {
    // Diagonals are as fast as straight lines, as a stick on its rim.
    return DesktopDrive{engine::vec3(glm::normalize(keys), 0.0f), 1.0f};
  }
  const vec2 stick = input.leftStick();
  const float push = glm::length(stick);
  if (push <= kStickDeadZone) return std::nullopt;
  const float deflection = std::min(push, 1.0f);
  // A corner of the stick's square reads as the rim, never faster than full speed.
  return DesktopDrive{engine::vec3(stick / push * deflection, 0.0f), deflection};
}

}  // namespace game
