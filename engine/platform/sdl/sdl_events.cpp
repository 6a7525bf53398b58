/*
 * Translates SDL events into queued engine input and tells the world when to pause. Handle is the
 * way in and passes each event it knows to a queue call, a pad helper or a window flag; pointer
 * positions are turned into drawable pixels with y running up. Pads and fingers are remembered
 * between events, so a later event can find the entry an earlier one made. UpdatePause folds three
 * flags into one state and passes on only its changes.
 */
#include "engine/platform/sdl/sdl_events.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/core/world.h"

namespace engine {

namespace {

int MouseButton(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// SDL's axes run from -32768 to 32767, y down.
float AxisValue(std::int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlEvents::~SdlEvents() = default;

void SdlEvents::ControllerClose::operator()(_SDL_GameController* controller) const {
  SDL_GameControllerClose(controller);
}

// Takes a device index, which can shift as pads come and go, and files the pad under its instance
// id, which is what the removal and axis events carry.
void SdlEvents::OpenPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // A pad present at start-up is announced again by an added event.
  for (const Pad& pad : pads_) {
    if (pad.instance == instance) {
      // SDL counts the opens of one device, so this close undoes only the open above and the
      // stored handle stays usable.
      SDL_GameControllerClose(controller);
      return;
    }
  }
  pads_.push_back({instance, std::unique_ptr<_SDL_GameController, ControllerClose>(controller), {}});
}

void SdlEvents::ClosePad(std::int32_t instance, Input& input) {
  const auto gone = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
  if (gone == pads_.end()) return;
  // Read before erase, which invalidates gone. A pad at rest sends nothing, so pulling it out does
  // not stop another pad that is being pushed.
  const bool wasDriving = gone->stick != glm::vec2(0.0f);
  pads_.erase(gone);
  // A pad pulled out mid-push must not keep the player walking.
  if (wasDriving) input.QueueLeftStick(glm::vec2(0.0f));
}

void SdlEvents::MovePad(std::int32_t instance, std::uint8_t axis, std::int16_t value, Input& input) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  // An axis event brings one axis, so the pad keeps the other and both are queued as a pair.
  for (Pad& pad : pads_) {
    if (pad.instance != instance) continue;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
      // -32768 / 32767 falls just below -1, so AxisValue clamps it to give both directions the
      // same reach.
      pad.stick.x = AxisValue(value);
    } else {
      // A stick pushed fully up reads -32768 and becomes 1.
      pad.stick.y = -AxisValue(value);
    }
    // The pad pushed last drives.
    input.QueueLeftStick(pad.stick);
    return;
  }
}

// The range arithmetic needs letters, digits and function keys to lie in unbroken runs in Key, in
// SDL's order: SDLK_c is Key::A + 2.
std::optional<Key> SdlEvents::KeyFromSdl(std::int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

// With a 540 x 960 window and a 1080 x 1920 drawable, (100, 200) becomes (200, 1520): doubled,
// then y counted from the bottom.
glm::vec2 SdlEvents::WindowToScreen(float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // max keeps a window reported with zero size from dividing by zero.
  float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  return {x * sx, static_cast<float>(dh) - y * sy};
}

// x and y are fractions of the window: (0.25, 0.25) on 1080 x 1920 gives (270, 1440).
glm::vec2 SdlEvents::NormalizedToScreen(float x, float y) const {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
}

// Fingers get the smallest free small number, as phone platforms number touches.
int SdlEvents::FingerId(std::int64_t touch, std::int64_t finger, bool began) {
  for (const Finger& f : fingers_) {
    if (f.touch == touch && f.finger == finger) return f.id;
  }
  if (!began && fingers_.empty()) return -1;
  // With ids 0 and 2 in use, the new finger gets 1.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({touch, finger, id});
  return id;
}

void SdlEvents::ReleaseFinger(std::int64_t touch, std::int64_t finger) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.touch == touch && f.finger == finger; });
}

void SdlEvents::UpdatePause(World& world) {
  bool paused = minimized_ || unfocused_ || background_;
  // Minimising may also take the focus; the second event leaves paused true and the world is told
  // once. Regaining focus alone does not resume a window still minimised.
  if (paused == pausedSent_) return;
  pausedSent_ = paused;
  world.SetPaused(paused);
}

void SdlEvents::Handle(const SDL_Event& e, World& world) {
  Input& input = world.input();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: world.Quit(); break;

    case SDL_MOUSEMOTION:
      if (!pointerInput_) break;
      input.QueueMouseMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = MouseButton(e.button.button);
      if (button < 0 || !pointerInput_) break;
      glm::vec2 p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input.QueueMouseDown(button, p);
      } else {
        input.QueueMouseUp(button, p);
      }
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !pointerInput_) break;  // a mouse posing as a finger
      bool began = e.type == SDL_FINGERDOWN;
      int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, began);
      if (id < 0) break;
      TouchPhase phase = began ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      input.QueueTouch(id, phase, NormalizedToScreen(e.tfinger.x, e.tfinger.y));
      if (e.type == SDL_FINGERUP) ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
      break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system repeats a held key; only the first press counts as a down.
      if (e.key.repeat) break;
      std::optional<Key> key = KeyFromSdl(e.key.keysym.sym);
      if (!key) break;
      if (e.type == SDL_KEYDOWN) {
        input.QueueKeyDown(*key);
      } else {
        input.QueueKeyUp(*key);
      }
      break;
    }

    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which, input); break;
    case SDL_CONTROLLERAXISMOTION: MovePad(e.caxis.which, e.caxis.axis, e.caxis.value, input); break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          unfocused_ = true;
          // Buttons and fingers held while focus goes would otherwise never come up. The
          // pointer of a window that takes none is not the desktop's to release.
          if (pointerInput_) input.QueueReleaseAll();
          // The next finger down is numbered from 0 again.
          fingers_.clear();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        default: break;
      }
      // Runs after window events that change no flag too; pausedSent_ absorbs those.
      UpdatePause(world);
      break;

    // The first of the two sets the pause; the second then finds nothing to change.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      UpdatePause(world);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePause(world);
      break;

    default: break;
  }
}

}  // namespace engine
