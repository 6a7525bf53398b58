#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace game {

// Developer key P: freezes the game and captures the screen into a folder per screen size, for
// store images. Without a frame to capture (headless) it logs one line and carries on.
class ScreenShot final : public engine::Component {
 public:
  static constexpr engine::Key kKey = engine::Key::P;
  static constexpr std::string_view kProductName = "Threadline";

  std::string TypeName() const override { return "ScreenShot"; }

 protected:
  void Update() override;

 private:
  void Capture();
};

}  // namespace game
