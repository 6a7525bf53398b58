#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
class Canvas;
class Transform;
}  // namespace engine

namespace game {

// Keeps the order bubbles of the customers readable after the camera has moved: each square to
// the screen, none over another and each wholly inside the screen, below the HUD's top row. A
// bubble stays over its customer unless the bubble of a customer nearer the camera is there; then
// it moves up or aside as little as it takes. A bubble wholly off screen is left where it is. Sits
// beside the customer spawner and lays out the bubbles of the customers in its container.
class BubbleLayout final : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;  // the main camera; found when missing

  std::string TypeName() const override { return "BubbleLayout"; }

 protected:
  void LateUpdate() override;

 private:
  struct Tracked {
    engine::Ref<engine::Transform> bubble;
    engine::vec3 home{0.0f};   // its local place over the customer, before any move
    engine::vec2 shift{0.0f};  // last frame's move, pixels
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Canvas> ownCanvas;  // set when the bubble is a world canvas of its own
  };
  std::size_t Track(engine::Transform& bubble);  // its entry in tracked_, added when new
  static std::array<engine::vec3, 4> WorldCorners(const Tracked& t, engine::vec2 screen);

  struct OnScreen {
    engine::Transform* bubble;
    std::size_t tracked;
    engine::Rect rect;    // pixels, at home
    float depth;          // along the view
    engine::vec3 centre;  // world, at home
  };

  std::vector<Tracked> tracked_;
  // This frame's working lists, kept so that a frame asks for no memory.
  std::vector<OnScreen> shown_;
  std::vector<engine::Rect> placed_;
};

}  // namespace game
