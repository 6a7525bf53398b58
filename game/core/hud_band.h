#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace game {

// The HUD's top row (coin count, level, settings) stands on an opaque band across the screen, and
// the game camera's picture is moved down by half the band, so the world in view lies below it:
// no price, arrow or label is ever drawn under the top row.
class HudBand final : public engine::Component {
 public:
  static constexpr float kHeight = 190.0f;  // canvas units from the top of the screen

  engine::Ref<engine::RectTransform> canvas;  // the screen canvas the band is laid out on; set per build

  // The band's share of the screen height on `canvas`; 0 before the canvas has a size.
  static float ShareOf(const engine::RectTransform& canvas);

  std::string TypeName() const override { return "HudBand"; }

 protected:
  void LateUpdate() override;
};

}  // namespace game
