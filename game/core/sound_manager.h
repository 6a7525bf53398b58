#pragma once

#include <array>
#include <string_view>

#include "engine/core/object.h"
#include "game/core/sound_effects.h"
#include "game/core/switch_listeners.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

// The player's sound switch over the world's audio, beside the vibration switch: remembers in
// the store whether sound is on, plays effects only while it is, keeps repeats of one effect
// apart, and tells subscribed widgets when the switch changes.
//
// A world without an audio service (headless, no device) plays nothing, silently.
class SoundManager {
 public:
  static constexpr std::string_view kEnableKey = "SoundEnable";

  using SwitchCallback = SwitchListeners::Callback;

  static bool _soundEnable;
  static bool _isGotEnableState;  // _soundEnable has been read from the store this run

  static void ResetStatics();

  // Makes every effect and hands it to the world's audio; does nothing without one.
  static void Init(engine::World& world);
  // One line for every subsystem: SoundManager::Play(world(), Sfx::CoinGet).
  static void Play(engine::World& world, Sfx sfx);

  // On the first read: on exactly when the stored "SoundEnable" (default 1) equals 1; cached.
  static bool SoundEnable(engine::World& world);
  // Stores the value (no flush) and tells every live subscriber.
  static void SetSoundEnable(engine::World& world, bool value);
  static void Switch(engine::World& world);
  // Subscribes `callback` for as long as `owner` lives and calls it at once with the current state.
  static void BindEvent(engine::World& world, engine::Object& owner, SwitchCallback callback);
  static std::size_t subscriberCount() { return _onSwitch.size(); }

 private:
  static SwitchListeners _onSwitch;
  static std::array<double, kSfxCount> _lastPlayTime;  // game time each effect last sounded
};

}  // namespace game
