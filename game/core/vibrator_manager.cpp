/*
 * Gates single haptic taps behind a switch that is read from the store once and then cached in
 * class-wide state. UpdateTrigger adds a minimum spacing and passes on to Trigger, which checks
 * the switch; continuous haptics bypass both. Changes to the switch go through SetVibratorEnable,
 * which updates the cache, the store and the listeners in that order. The model tests at the end
 * work on the device string alone.
 */
#include "game/core/vibrator_manager.h"

#include <cctype>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/class_statics.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"

namespace game {

bool VibratorManager::_vibratorEnable = true;
bool VibratorManager::_isGotEnableState = false;
float VibratorManager::_lastTriggerTime = 0.0f;
SwitchListeners VibratorManager::_onSwitch;

const engine::ClassStatics kClassStatics(&VibratorManager::ResetStatics);  // on the list every World resets

void VibratorManager::ResetStatics() {
  _vibratorEnable = true;
  _isGotEnableState = false;
  _lastTriggerTime = 0.0f;
  _onSwitch.Clear();
}

bool VibratorManager::VibratorEnable(engine::World& world) {
  if (!_isGotEnableState) {
    _vibratorEnable = GameStore(world).GetInt(kEnableKey, 1) == 1;
    _isGotEnableState = true;
  }
  return _vibratorEnable;
}

void VibratorManager::SetVibratorEnable(engine::World& world, bool value) {
  // The cached flag is left alone: if nothing has read the switch yet, the next VibratorEnable
  // loads the value stored here. Listeners come last, so one that asks for the state gets the new
  // one.
  _vibratorEnable = value;
  GameStore(world).SetInt(kEnableKey, value ? 1 : 0);
  _onSwitch.Notify(value);
}

void VibratorManager::Trigger(engine::World& world, engine::HapticKind level) {
  if (!VibratorEnable(world)) return;
  // A haptics failure ends here as a log line, so the caller's game step carries on.
  try {
    world.haptics().Play(level);
  } catch (const std::exception& e) {
    world.log().Error(std::string("Error:") + e.what());
  } catch (...) {
    world.log().Error("Error:unknown haptics failure");
  }
}

void VibratorManager::UpdateTrigger(engine::World& world, engine::HapticKind level, float interval) {
  auto now = static_cast<float>(world.time().time);
  // With an interval of 0.1, a tap at 10.00 lets the next through at about 10.10 and drops one at
  // 10.05. The last time starts at 0, so calls before game time reaches the interval are dropped
  // too.
  if (now - _lastTriggerTime < interval) return;
  Trigger(world, level);
  // Stamped even when the switch is off and no tap was felt.
  _lastTriggerTime = now;
}

void VibratorManager::StartContinuousVibration(engine::World& world, float intensity, float sharpness, float duration,
                                               engine::HapticKind, engine::Component*) {
  world.haptics().StartContinuous(intensity, sharpness, duration);
}

void VibratorManager::StopContinuousVibration(engine::World& world) {
  world.haptics().StopContinuous();
}

void VibratorManager::Switch(engine::World& world) {
  SetVibratorEnable(world, !VibratorEnable(world));
}

void VibratorManager::BindEvent(engine::World& world, engine::Object& owner, SwitchCallback callback) {
  _onSwitch.Add(owner, callback);
  if (callback) callback(VibratorEnable(world));
}

bool VibratorManager::IsiPadOriPod(engine::World& world) {
  return IsiPadOriPod(world.device().Model());
}

bool VibratorManager::IsTapticEngine(engine::World& world) {
  return IsTapticEngine(world.device().Model());
}

bool VibratorManager::IsiPadOriPod(std::string_view model) {
  return model.find("Pad") != std::string_view::npos || model.find("Pod") != std::string_view::npos;
}

namespace {

// A whole number as a .NET int parse reads it: surrounding white space and one sign allowed.
std::optional<int> ParseWhole(std::string_view text) {
  // The cast matters: isspace is undefined for a negative char other than EOF.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The one caller passes at most two characters, so the value stays within 99 and cannot
    // overflow.
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

bool VibratorManager::IsTapticEngine(std::string_view model) {
  if (IsiPadOriPod(model)) return false;
  // "iPhone9,1": the generation is character 6, or characters 6 and 7 when 7 is not the comma.
  if (model.size() < 8) return false;
  // The size check above guarantees that index 7 exists. "iPhone8,1" gives 8 and fails,
  // "iPhone10,3" gives 10 and passes; text that is no number gives no generation and fails.
  std::optional<int> generation = ParseWhole(model[7] == ',' ? model.substr(6, 1) : model.substr(6, 2));
  return generation && *generation > 8;
}

}  // namespace game
