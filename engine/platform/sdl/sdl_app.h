#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/render_device.h"

struct SDL_Window;

namespace engine {

class SdlEvents;
class World;

struct AppConfig {
  std::string title = "Threadline";
  glm::ivec2 windowSize{540, 960};  // the 1080 x 1920 reference canvas at half size
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // tests and tools render without showing the window
  bool gles = false;    // ask for OpenGL ES 3.0 (as on phones) instead of desktop 3.3 core
  float fixedFrameSeconds = 0.0f;  // each frame's delta; 0 measures real time
  // False while something else plays the touch screen (the autoplayer): the desktop's pointer,
  // which may rest over the window or pass across it, then never reaches the game.
  bool pointerInput = true;
  RenderDeviceOptions render;
};

// The desktop (and later phone and browser) runtime: one SDL window with its GL context, the
// render device, and the event pump. It runs one frame per call and never loops by itself, so
// a browser's animation-frame callback can drive it. Destroy every World attached to it before
// the app.
class SdlApp {
 public:
  // Null, with a message that says what failed, when no window or GL context can be had.
  static std::unique_ptr<SdlApp> Create(const AppConfig& config, std::string* error);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // Gives the world this window's renderer, audio (where a device exists), haptics, device and
  // screenshots.
  void Attach(World& world);
  // Events, one world step with its drawing, then the frame is shown. False once the world has
  // been asked to quit (window closed, or the game asked).
  bool RunFrame(World& world);

  RenderDevice& renderDevice() { return *device_; }
  glm::ivec2 drawableSize() const;
  void SetWindowSize(glm::ivec2 size);
  bool suspended() const;
  bool paused() const;
  // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...".
  const std::string& glVersion() const { return device_->glVersion(); }

 private:
  SdlApp() = default;

  AppConfig config_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  std::unique_ptr<SdlEvents> events_;
  std::uint64_t lastCounter_ = 0;
};

}  // namespace engine
