#include "game/core/sound_effects.h"

#include "engine/audio/synth.h"

namespace game {

namespace {

using engine::NoiseBurst;
using engine::Tone;

// Equal-tempered pitches the effects are tuned to.
constexpr float kB5 = 987.77f;
constexpr float kC6 = 1046.50f;
constexpr float kE6 = 1318.51f;
constexpr float kG6 = 1567.98f;
constexpr float kC7 = 2093.00f;
constexpr float kE7 = 2637.02f;

// A pile pays a coin every physics step at full speed: the ding sounds at most every fourth step
// and two at a time, so a burst reads as a sparkle, not a wall of noise.
constexpr std::array<SfxSettings, kSfxCount> kSettings{{
    {"coin_get", 0.55f, 0.08f, 2},
    {"coin_pay", 0.30f, 0.06f, 2},
    {"unlock", 0.50f, 0.25f, 2},
    {"grow", 0.40f, 0.15f, 2},
    {"checkout", 0.55f, 0.15f, 2},
    {"click", 0.30f, 0.05f, 1},
    {"thief_alarm", 0.45f, 1.0f, 1},
}};

// A bright two-note "ba-ding", the second note ringing with an octave shimmer.
std::vector<float> CoinGet() {
  std::vector<float> clip;
  engine::Add(clip, Tone{.start = 0.0f, .length = 0.09f, .frequency = kB5, .amplitude = 0.35f, .decay = 0.05f});
  engine::Add(clip, Tone{.start = 0.06f, .length = 0.38f, .frequency = kE6, .amplitude = 0.5f, .decay = 0.11f});
  engine::Add(clip, Tone{.start = 0.06f, .length = 0.2f, .frequency = 2.0f * kE6, .amplitude = 0.14f, .decay = 0.04f});
  return clip;
}

// A short, soft tick that falls a little in pitch, with a breath of noise for the contact.
std::vector<float> CoinPay() {
  std::vector<float> clip;
  engine::Add(clip, Tone{.length = 0.07f,
                         .frequency = 1760.0f,
                         .endFrequency = 1480.0f,
                         .amplitude = 0.5f,
                         .attack = 0.0015f,
                         .decay = 0.016f});
  engine::Add(clip, Tone{.length = 0.04f,
                         .frequency = 3520.0f,
                         .endFrequency = 2960.0f,
                         .amplitude = 0.12f,
                         .attack = 0.0015f,
                         .decay = 0.008f});
  engine::Add(clip, NoiseBurst{.length = 0.025f,
                               .centre = 4200.0f,
                               .q = 1.5f,
                               .amplitude = 0.25f,
                               .attack = 0.001f,
                               .decay = 0.005f,
                               .seed = 7});
  return clip;
}

// A rising major arpeggio, each note a small bell.
std::vector<float> Unlock() {
  std::vector<float> clip;
  const float notes[] = {kC6, kE6, kG6, kC7};
  for (int i = 0; i < 4; ++i) {
    float start = 0.08f * static_cast<float>(i);
    engine::Add(clip, Tone{.start = start, .length = 0.7f, .frequency = notes[i], .amplitude = 0.25f, .decay = 0.22f});
    engine::Add(
        clip, Tone{.start = start, .length = 0.25f, .frequency = 2.0f * notes[i], .amplitude = 0.06f, .decay = 0.06f});
  }
  return clip;
}

// Air swelling up through a rising band, under a faint rising hum.
std::vector<float> Grow() {
  std::vector<float> clip;
  engine::Add(clip, NoiseBurst{.length = 0.55f,
                               .centre = 350.0f,
                               .endCentre = 2600.0f,
                               .q = 2.0f,
                               .amplitude = 1.0f,
                               .attack = 0.22f,
                               .decay = 0.12f,
                               .seed = 11});
  engine::Add(clip, Tone{.length = 0.5f,
                         .frequency = 180.0f,
                         .endFrequency = 520.0f,
                         .amplitude = 0.08f,
                         .attack = 0.2f,
                         .decay = 0.15f});
  return clip;
}

// "Ka-ching": two clacks of the drawer, then a bright two-note bell.
std::vector<float> Checkout() {
  std::vector<float> clip;
  engine::Add(clip, NoiseBurst{.length = 0.03f,
                               .centre = 2500.0f,
                               .q = 2.0f,
                               .amplitude = 0.9f,
                               .attack = 0.001f,
                               .decay = 0.006f,
                               .seed = 3});
  engine::Add(clip, NoiseBurst{.start = 0.05f,
                               .length = 0.03f,
                               .centre = 1800.0f,
                               .q = 2.0f,
                               .amplitude = 0.7f,
                               .attack = 0.001f,
                               .decay = 0.006f,
                               .seed = 5});
  engine::Add(clip, Tone{.start = 0.09f, .length = 0.6f, .frequency = kC7, .amplitude = 0.3f, .decay = 0.18f});
  engine::Add(clip, Tone{.start = 0.09f, .length = 0.55f, .frequency = kE7, .amplitude = 0.22f, .decay = 0.15f});
  engine::Add(clip, Tone{.start = 0.09f, .length = 0.2f, .frequency = 2.0f * kE7, .amplitude = 0.05f, .decay = 0.04f});
  return clip;
}

// A dry, short press for the settings toggles.
std::vector<float> Click() {
  std::vector<float> clip;
  engine::Add(clip, Tone{.length = 0.035f,
                         .frequency = 1200.0f,
                         .endFrequency = 900.0f,
                         .amplitude = 0.5f,
                         .attack = 0.001f,
                         .decay = 0.008f});
  engine::Add(clip, Tone{.length = 0.02f,
                         .frequency = 3600.0f,
                         .endFrequency = 2700.0f,
                         .amplitude = 0.1f,
                         .attack = 0.001f,
                         .decay = 0.004f});
  return clip;
}

// Two rounds of a falling two-tone call: urgent, but short enough not to nag.
std::vector<float> ThiefAlarm() {
  std::vector<float> clip;
  for (int round = 0; round < 2; ++round) {
    const float start = 0.36f * static_cast<float>(round);
    engine::Add(clip, Tone{.start = start, .length = 0.16f, .frequency = kE6, .amplitude = 0.4f, .attack = 0.01f});
    engine::Add(clip, Tone{.start = start + 0.17f, .length = 0.16f, .frequency = kB5, .amplitude = 0.4f, .attack = 0.01f});
    engine::Add(clip, Tone{.start = start, .length = 0.33f, .frequency = 2.0f * kB5, .amplitude = 0.06f, .attack = 0.01f});
  }
  return clip;
}

}  // namespace

const SfxSettings& SettingsOf(Sfx sfx) {
  return kSettings[static_cast<std::size_t>(sfx)];
}

std::vector<float> SynthesizeSfx(Sfx sfx) {
  std::vector<float> clip;
  switch (sfx) {
    case Sfx::CoinGet:
      clip = CoinGet();
      break;
    case Sfx::CoinPay:
      clip = CoinPay();
      break;
    case Sfx::Unlock:
      clip = Unlock();
      break;
    case Sfx::Grow:
      clip = Grow();
      break;
    case Sfx::Checkout:
      clip = Checkout();
      break;
    case Sfx::Click:
      clip = Click();
      break;
    case Sfx::ThiefAlarm:
      clip = ThiefAlarm();
      break;
  }
  engine::NormalizeTo(clip, SettingsOf(sfx).peak);
  return clip;
}

}  // namespace game
