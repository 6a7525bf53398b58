/*
 * Provides a World's haptics, device information and screenshots on top of SDL and the render
 * device. SdlHaptics looks for a rumble device once, when constructed, and its other methods do
 * nothing if none was found. The device and screenshot classes keep no results and pass each call
 * on.
 */
#include "engine/platform/sdl/sdl_services.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL.h>

#include "engine/render/render_device.h"

namespace engine {

namespace {

// The strength runs from 0 to 1, the range SDL's rumble call takes.
struct Rumble {
  float strength;
  std::uint32_t milliseconds;
};

// Short taps for selections and light impacts, longer and stronger ones for outcomes.
Rumble RumbleFor(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: return {0.3f, 15};
    case HapticKind::Success: return {0.6f, 60};
    case HapticKind::Warning: return {0.7f, 80};
    case HapticKind::Failure: return {0.9f, 120};
    case HapticKind::LightImpact: return {0.35f, 20};
    case HapticKind::MediumImpact: return {0.55f, 35};
    case HapticKind::HeavyImpact: return {0.85f, 50};
    case HapticKind::RigidImpact: return {1.0f, 25};
    case HapticKind::SoftImpact: return {0.4f, 45};
    case HapticKind::None: break;
  }
  return {0.0f, 0};
}

}  // namespace

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  // Ends at the first device that can rumble; those that cannot are closed again on the way.
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else {
      SDL_HapticClose(h);
    }
  }
}

SdlHaptics::~SdlHaptics() {
  if (haptic_) SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(HapticKind kind) {
  Rumble r = RumbleFor(kind);
  // A length of zero marks a kind that has no rumble, such as None.
  if (!haptic_ || r.milliseconds == 0) return;
  SDL_HapticRumblePlay(haptic_, r.strength, r.milliseconds);
}

void SdlHaptics::StartContinuous(float intensity, float /*sharpness*/, float duration) {
  if (!haptic_ || duration <= 0.0f) return;
  // The duration comes in seconds and SDL wants milliseconds, so 0.25 becomes 250.
  SDL_HapticRumblePlay(haptic_, std::clamp(intensity, 0.0f, 1.0f), static_cast<std::uint32_t>(duration * 1000.0f));
}

void SdlHaptics::StopContinuous() {
  if (haptic_) SDL_HapticRumbleStop(haptic_);
}

std::string SdlDevice::Model() const {
  // Null while no video driver is running, hence the fallback text below.
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string(SDL_GetPlatform()) + " (" + (driver ? driver : "no video") + ")";
}

glm::ivec2 SdlDevice::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

bool FrameScreenshots::Capture(const std::string& pngPath) {
  device_.RequestScreenshot(pngPath);
  // Says only that the request was passed on, not that a file was written.
  return true;
}

}  // namespace engine
