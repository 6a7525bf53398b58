#pragma once

#include <string>

#include "engine/platform/services.h"

struct SDL_Window;
struct _SDL_Haptic;

namespace engine {

class RenderDevice;

// Rumble through SDL's haptic API on the first device that has one; with none, every call is a
// silent no-op.
class SdlHaptics final : public Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(HapticKind kind) override;
  void StartContinuous(float intensity, float sharpness, float duration) override;
  void StopContinuous() override;

  bool available() const { return haptic_ != nullptr; }

 private:
  _SDL_Haptic* haptic_ = nullptr;
};

// The platform name and the window's drawable size. The window must outlive it.
class SdlDevice final : public Device {
 public:
  explicit SdlDevice(SDL_Window* window) : window_(window) {}
  std::string Model() const override;
  glm::ivec2 ScreenSize() const override;

 private:
  SDL_Window* window_;
};

// Saves the frame under way as a PNG once it has been drawn. The device must outlive it.
class FrameScreenshots final : public Screenshots {
 public:
  explicit FrameScreenshots(RenderDevice& device) : device_(device) {}
  bool Capture(const std::string& pngPath) override;

 private:
  RenderDevice& device_;
};

}  // namespace engine
