#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "engine/platform/services.h"
#include "game/core/switch_listeners.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace game {

// The player's haptics switch over the platform's haptics: remembers in the store whether haptics
// are on, forwards taps only while they are, and tells subscribed widgets when the switch changes.
class VibratorManager {
 public:
  static constexpr std::string_view kEnableKey = "VibratorEnable";

  using SwitchCallback = SwitchListeners::Callback;

  static bool _vibratorEnable;
  static bool _isGotEnableState;  // _vibratorEnable has been read from the store this run
  static float _lastTriggerTime;  // game time of the last tap given through UpdateTrigger

  static void ResetStatics();

  // On the first read: on exactly when the stored "VibratorEnable" (default 1) equals 1; cached.
  static bool VibratorEnable(engine::World& world);
  // Stores the value (no flush) and tells every live subscriber.
  static void SetVibratorEnable(engine::World& world, bool value);

  // One haptic of that kind while haptics are on; a failure of the haptics backend is logged.
  static void Trigger(engine::World& world, engine::HapticKind level);
  // Trigger, at most once per `interval` seconds of game time.
  static void UpdateTrigger(engine::World& world, engine::HapticKind level, float interval);
  // A continuous haptic, whatever the switch says. `fallbackOldiOS` and `mono` are for backends
  // that need them; ours take neither.
  static void StartContinuousVibration(engine::World& world, float intensity, float sharpness, float duration,
                                       engine::HapticKind fallbackOldiOS = engine::HapticKind::LightImpact,
                                       engine::Component* mono = nullptr);
  static void StopContinuousVibration(engine::World& world);

  static void Switch(engine::World& world);
  // Subscribes `callback` for as long as `owner` lives and calls it at once with the current state.
  static void BindEvent(engine::World& world, engine::Object& owner, SwitchCallback callback);
  static std::size_t subscriberCount() { return _onSwitch.size(); }

  static bool IsiPadOriPod(engine::World& world);
  static bool IsTapticEngine(engine::World& world);
  // The same tests on a model string ("iPhone10,3").
  static bool IsiPadOriPod(std::string_view model);
  static bool IsTapticEngine(std::string_view model);

 private:
  static SwitchListeners _onSwitch;
};

}  // namespace game
