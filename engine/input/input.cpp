/*
 * Turns raw input events into the state a game reads for one frame. The Queue functions only
 * append to queue_, so nothing a reader can query changes until BeginFrame runs. BeginFrame clears
 * last frame's down and up flags, retires finished touches, then replays the queue in arrival
 * order, passing touch events to ApplyTouch. Held flags, the mouse position and the stick carry
 * over from frame to frame. KeyFromName stands apart and maps text to a Key.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace engine {

// Works on a lowercase copy. Letters, digits and function keys are found by offset, so A to Z,
// Num0 to Num9 and F1 to F12 must stay contiguous in Key. "F12" parses to 12 and gives F1 + 11;
// "f0" and "f13" fall through to nullopt.
std::optional<Key> KeyFromName(std::string_view name) {
  std::string n;
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') {
    return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  }
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
  }
  // At most two digits: "f99999999999" is simply no key, not a number to convert.
  if ((n.size() == 2 || n.size() == 3) && n[0] == 'f' &&
      std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int f = 0;
    std::from_chars(n.data() + 1, n.data() + n.size(), f);
    if (f >= 1 && f <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
  }
  struct Named { const char* name; Key key; };
  static constexpr Named kNamed[] = {{"space", Key::Space},   {"escape", Key::Escape}, {"esc", Key::Escape},
                                     {"enter", Key::Enter},   {"return", Key::Enter},  {"tab", Key::Tab},
                                     {"backspace", Key::Backspace}, {"left", Key::Left}, {"right", Key::Right},
                                     {"up", Key::Up},         {"down", Key::Down}};
  for (const auto& k : kNamed) {
    if (n == k.name) return k.key;
  }
  return std::nullopt;
}

// Mouse buttons count as keys here, touches do not. It reads the press flags, so holding a key
// makes it true for one frame only.
bool Input::anyKeyDown() const {
  return std::any_of(keyDown_.begin(), keyDown_.end(), [](bool b) { return b; }) ||
         std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

void Input::QueueMouseMove(vec2 p) { queue_.push_back({EventKind::MouseMove, 0, Key::Unknown, {}, p}); }
void Input::QueueMouseDown(int b, vec2 p) { queue_.push_back({EventKind::MouseDown, b, Key::Unknown, {}, p}); }
void Input::QueueMouseUp(int b, vec2 p) { queue_.push_back({EventKind::MouseUp, b, Key::Unknown, {}, p}); }
// The finger id travels in the event's button field, where ApplyTouch looks it up.
void Input::QueueTouch(int finger, TouchPhase phase, vec2 p) {
  queue_.push_back({EventKind::Touch, finger, Key::Unknown, phase, p});
}
void Input::QueueKeyDown(Key k) { queue_.push_back({EventKind::KeyDown, 0, k, {}, {}}); }
void Input::QueueKeyUp(Key k) { queue_.push_back({EventKind::KeyUp, 0, k, {}, {}}); }
void Input::QueueLeftStick(vec2 axes) {
  queue_.push_back({EventKind::Stick, 0, Key::Unknown, {}, glm::clamp(axes, vec2(-1.0f), vec2(1.0f))});
}
void Input::QueueReleaseAll() { queue_.push_back({EventKind::ReleaseAll, 0, Key::Unknown, {}, {}}); }

// Keeps one entry per finger. A Began event restarts an entry that already exists, and a Moved
// event from an unknown finger starts a new one.
void Input::ApplyTouch(const Event& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.button; });
  if (e.phase == TouchPhase::Began || it == touches_.end()) {
    if (it == touches_.end()) {
      touches_.push_back({e.button, e.position, vec2(0.0f), TouchPhase::Began});
    } else {
      *it = {e.button, e.position, vec2(0.0f), TouchPhase::Began};
    }
    return;
  }
  // Adds up over the frame, and must run before position is overwritten: a touch at x 10 that
  // moves to 14 and then 19 ends with a delta of 9.
  it->deltaPosition += e.position - it->position;
  it->position = e.position;
  // A touch that began this frame keeps Began; an end always wins.
  if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled || it->phase != TouchPhase::Began) {
    it->phase = e.phase;
  }
}

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  keyDown_.fill(false);
  keyUp_.fill(false);
  // Touches that ended last frame are gone; the others rest until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = vec2(0.0f);
  }

  for (const Event& e : queue_) {
    switch (e.kind) {
      case EventKind::MouseMove: mouse_ = e.position; break;
      case EventKind::MouseDown:
        if (!Valid(e.button)) break;
        mouse_ = e.position;
        down_[e.button] = true;
        held_[e.button] = true;
        break;
      case EventKind::MouseUp:
        if (!Valid(e.button)) break;
        mouse_ = e.position;
        // A release counts only if the button was held. A press and release queued in the same
        // frame set both down and up and leave held false, so a quick click is not lost.
        if (held_[e.button]) up_[e.button] = true;
        held_[e.button] = false;
        break;
      case EventKind::Touch: ApplyTouch(e); break;
      case EventKind::KeyDown:
        // Repeated KeyDown events for a key already held raise no second press.
        if (!keyHeld_[Index(e.key)]) keyDown_[Index(e.key)] = true;
        keyHeld_[Index(e.key)] = true;
        break;
      case EventKind::KeyUp:
        if (keyHeld_[Index(e.key)]) keyUp_[Index(e.key)] = true;
        keyHeld_[Index(e.key)] = false;
        break;
      case EventKind::Stick: leftStick_ = e.position; break;
      case EventKind::ReleaseAll:
        leftStick_ = vec2(0.0f);
        for (int b = 0; b < kMouseButtons; ++b) {
          if (held_[b]) up_[b] = true;
          held_[b] = false;
        }
        for (std::size_t k = 0; k < kKeys; ++k) {
          if (keyHeld_[k]) keyUp_[k] = true;
          keyHeld_[k] = false;
        }
        // Canceled touches stay readable for this frame; the next BeginFrame erases them.
        for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
        break;
    }
  }
  queue_.clear();
}

}  // namespace engine
