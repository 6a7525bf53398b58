#include "game/core/sound_manager.h"

#include <limits>

#include "engine/core/class_statics.h"
#include "engine/core/world.h"
#include "engine/platform/audio.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"

namespace game {

namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();
// Game time is a sum of float steps, so an interval of exactly four steps may fall a hair short.
constexpr double kTimeSlack = 1e-6;

std::array<double, kSfxCount> NeverPlayed() {
  std::array<double, kSfxCount> times;
  times.fill(kNever);
  return times;
}

}  // namespace

bool SoundManager::_soundEnable = true;
bool SoundManager::_isGotEnableState = false;
SwitchListeners SoundManager::_onSwitch;
std::array<double, kSfxCount> SoundManager::_lastPlayTime = NeverPlayed();

const engine::ClassStatics kClassStatics(&SoundManager::ResetStatics);  // on the list every World resets

void SoundManager::ResetStatics() {
  _soundEnable = true;
  _isGotEnableState = false;
  _onSwitch.Clear();
  _lastPlayTime = NeverPlayed();
}

void SoundManager::Init(engine::World& world) {
  engine::Audio* audio = world.GetService<engine::Audio>();
  if (!audio) return;
  for (int i = 0; i < kSfxCount; ++i) {
    auto sfx = static_cast<Sfx>(i);
    audio->Load(i, SynthesizeSfx(sfx), SettingsOf(sfx).maxVoices);
  }
}

void SoundManager::Play(engine::World& world, Sfx sfx) {
  engine::Audio* audio = world.GetService<engine::Audio>();
  if (!audio || !SoundEnable(world)) return;
  // Dropped, not queued, as the haptic throttle drops taps: a late ding would miss its coin.
  const auto index = static_cast<std::size_t>(sfx);
  const double now = world.time().time;  // the step's own time inside a physics step
  if (now - _lastPlayTime[index] < SettingsOf(sfx).minInterval - kTimeSlack) return;
  _lastPlayTime[index] = now;
  audio->Play(static_cast<int>(sfx), 1.0f);
}

bool SoundManager::SoundEnable(engine::World& world) {
  if (!_isGotEnableState) {
    _soundEnable = GameStore(world).GetInt(kEnableKey, 1) == 1;
    _isGotEnableState = true;
  }
  return _soundEnable;
}

void SoundManager::SetSoundEnable(engine::World& world, bool value) {
  _soundEnable = value;
  _isGotEnableState = true;
  GameStore(world).SetInt(kEnableKey, value ? 1 : 0);
  _onSwitch.Notify(value);
}

void SoundManager::Switch(engine::World& world) {
  SetSoundEnable(world, !SoundEnable(world));
}

void SoundManager::BindEvent(engine::World& world, engine::Object& owner, SwitchCallback callback) {
  _onSwitch.Add(owner, callback);
  if (callback) callback(SoundEnable(world));
}

}  // namespace game
