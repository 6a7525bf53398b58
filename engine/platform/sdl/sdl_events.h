#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace engine {

class World;

// Turns SDL events into the engine's input, pause and quit. Screen points are drawable pixels
// from the bottom left. Touch screens also send the first finger as the mouse (SDL's default),
// as phones do for games that read the mouse.
class SdlEvents {
 public:
  SdlEvents(SDL_Window* window, bool pointerInput) : window_(window), pointerInput_(pointerInput) {}
  ~SdlEvents();
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  void Handle(const SDL_Event& event, World& world);

  // Minimised or sent to the background: frames are neither stepped nor drawn.
  bool suspended() const { return minimized_ || background_; }
  bool paused() const { return pausedSent_; }

  static std::optional<Key> KeyFromSdl(std::int32_t keycode);

 private:
  struct Finger {
    std::int64_t touch;
    std::int64_t finger;
    int id;
  };
  struct ControllerClose {
    void operator()(_SDL_GameController* controller) const;
  };
  // A plugged-in gamepad and its left stick, -1 to 1 with y up.
  struct Pad {
    std::int32_t instance;
    std::unique_ptr<_SDL_GameController, ControllerClose> controller;
    glm::vec2 stick{0.0f};
  };

  glm::vec2 WindowToScreen(float x, float y) const;
  glm::vec2 NormalizedToScreen(float x, float y) const;
  int FingerId(std::int64_t touch, std::int64_t finger, bool began);
  void ReleaseFinger(std::int64_t touch, std::int64_t finger);
  void UpdatePause(World& world);
  void OpenPad(int deviceIndex);
  void ClosePad(std::int32_t instance, Input& input);
  void MovePad(std::int32_t instance, std::uint8_t axis, std::int16_t value, Input& input);

  SDL_Window* window_;
  bool pointerInput_;
  std::vector<Finger> fingers_;
  std::vector<Pad> pads_;
  bool minimized_ = false;
  bool unfocused_ = false;
  bool background_ = false;
  bool pausedSent_ = false;
};

}  // namespace engine
