#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key : std::uint8_t {
  Unknown, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Escape, Enter, Tab, Backspace, Left, Right, Up, Down, F1, F2, F3, F4, F5, F6, F7, F8, F9,
  F10, F11, F12, Count
};

// "c", "C", "space", "escape", "f1"...; nullopt for anything else.
std::optional<Key> KeyFromName(std::string_view name);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  vec2 position{0.0f};
  vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// Per-frame input state. Backends (window, script, bot) queue raw events at any time; the frame
// loop calls BeginFrame once, which turns them into this frame's state. Screen points are pixels
// from the bottom left.
class Input {
 public:
  static constexpr int kMouseButtons = 3;

  // --- what the game reads ---
  bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
  bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
  vec2 mousePosition() const { return mouse_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }
  bool GetKey(Key key) const { return keyHeld_[Index(key)]; }
  bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }
  bool anyKeyDown() const;
  // A gamepad's left stick, each axis -1 to 1: x right, y up (away from the player). Raw: no dead zone.
  vec2 leftStick() const { return leftStick_; }

  // --- what backends feed ---
  void QueueMouseMove(vec2 position);
  void QueueMouseDown(int button, vec2 position);
  void QueueMouseUp(int button, vec2 position);
  void QueueTouch(int fingerId, TouchPhase phase, vec2 position);
  void QueueKeyDown(Key key);
  void QueueKeyUp(Key key);
  void QueueLeftStick(vec2 axes);
  // Releases everything held (focus lost).
  void QueueReleaseAll();

  // Applies the queued events: this frame's "down"/"up" flags and touch phases.
  void BeginFrame();

 private:
  enum class EventKind : std::uint8_t { MouseMove, MouseDown, MouseUp, Touch, KeyDown, KeyUp, Stick, ReleaseAll };
  struct Event {
    EventKind kind;
    int button;
    Key key;
    TouchPhase phase;
    vec2 position;
  };

  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  void ApplyTouch(const Event& e);

  std::vector<Event> queue_;
  std::array<bool, kMouseButtons> down_{}, held_{}, up_{};
  vec2 mouse_{0.0f};
  vec2 leftStick_{0.0f};
  std::vector<Touch> touches_;
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::array<bool, kKeys> keyDown_{}, keyHeld_{}, keyUp_{};
};

}  // namespace engine
