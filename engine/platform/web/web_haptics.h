#pragma once

#include "engine/platform/services.h"

namespace engine::web {

// Taps through navigator.vibrate (the page holds one asked for before the player's first touch and
// plays it then); silent where the browser has none (desktops, iOS Safari).
class WebHaptics final : public Haptics {
 public:
  void Play(HapticKind kind) override;
  void StartContinuous(float intensity, float sharpness, float duration) override;
  void StopContinuous() override;
};

}  // namespace engine::web
