#include "engine/platform/web/web_haptics.h"

#include <emscripten/emscripten.h>

namespace engine::web {

namespace {

// clang-format would break the JavaScript in these bodies (`!==` into `!= =`).
// clang-format off
EM_JS(void, Vibrate, (int milliseconds), {
  Module.threadlineVibrate(milliseconds);
});
// clang-format on

// A phone's vibration motor knows only durations: short for selections, longer for outcomes.
int MillisecondsFor(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection:
      return 10;
    case HapticKind::LightImpact:
      return 15;
    case HapticKind::RigidImpact:
      return 20;
    case HapticKind::MediumImpact:
      return 25;
    case HapticKind::SoftImpact:
      return 30;
    case HapticKind::HeavyImpact:
      return 40;
    case HapticKind::Success:
      return 50;
    case HapticKind::Warning:
      return 70;
    case HapticKind::Failure:
      return 100;
    case HapticKind::None:
      break;
  }
  return 0;
}

}  // namespace

void WebHaptics::Play(HapticKind kind) {
  if (int ms = MillisecondsFor(kind); ms > 0) Vibrate(ms);
}

void WebHaptics::StartContinuous(float intensity, float /*sharpness*/, float duration) {
  if (intensity > 0.0f && duration > 0.0f) Vibrate(static_cast<int>(duration * 1000.0f));
}

void WebHaptics::StopContinuous() {
  Vibrate(0);
}

}  // namespace engine::web
