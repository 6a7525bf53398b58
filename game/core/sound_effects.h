#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace game {

// The game's sound effects, all made in code.
enum class Sfx { CoinGet, CoinPay, Unlock, Grow, Checkout, Click, ThiefAlarm };
inline constexpr int kSfxCount = 7;

struct SfxSettings {
  std::string_view name;  // for files and logs: "coin_get"
  float peak;             // the clip's loudest sample
  float minInterval;      // seconds of game time before the same effect may sound again
  int maxVoices;          // copies of the clip that may sound at once
};

const SfxSettings& SettingsOf(Sfx sfx);
// The clip at engine::kAudioSampleRate, peaking at SettingsOf(sfx).peak; the same every time.
std::vector<float> SynthesizeSfx(Sfx sfx);

}  // namespace game
