#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class World;
}  // namespace engine

namespace game {

// Where a HUD arrow pointing at something off screen goes: on the edge of the free band of a
// screen canvas (inside the screen, clear of the HUD's top row), on the line from the centre
// toward the thing. Canvas units, from the canvas centre.
struct EdgeArrow {
  static constexpr float kSideInset = 110.0f;
  static constexpr float kTopInset = 240.0f;  // below the coin bar, the level label and the gear
  static constexpr float kBottomInset = 160.0f;
  static constexpr float kSeenMargin = 40.0f;  // this far inside the screen's edge counts as in view

  engine::vec2 at{0.0f};
  float degrees = 0.0f;         // turn of an arrow drawn pointing up
  engine::vec2 inward{0.0f};    // unit vector from the arrow back toward the centre

  // Nothing while `target` is in view, or when the point cannot be placed on the canvas.
  static std::optional<EdgeArrow> Toward(const engine::Camera& camera, const engine::RectTransform& canvas,
                                         engine::vec2 screenSize, engine::vec3 target);
  // Through the game camera: moves `arrow` to the edge and turns `pointer` toward `target`; nothing
  // when the target is in view or there is no game camera.
  static std::optional<EdgeArrow> Place(engine::World& world, engine::GameObject& arrow, engine::RectTransform& pointer,
                                        const engine::RectTransform& canvas, engine::vec3 target);
};

}  // namespace game
