#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// On a solid that appears where the player may be standing (a station growing in on its pad): for
// a while after it shows, each physics step moves the player's character out of the box, to the
// nearest side, so it never stands inside a solid it could only walk out of one way. The box is
// `center` and `size` in this object's space, as its solid collider's.
class PushOut final : public engine::Component {
 public:
  static constexpr float kWatchSeconds = 1.5f;  // longer than a station's grow-in
  static constexpr float kClearance = 0.01f;    // beyond the touching distance

  engine::vec3 center{0.0f};
  engine::vec3 size{1.0f};

  std::string TypeName() const override { return "PushOut"; }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  double until_ = 0.0;
};

}  // namespace game
