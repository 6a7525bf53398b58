// The mixer: voices add up and end with their clips, voice limits fade the oldest out without a
// jump, and a pile-up is limited softly below full scale.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<float> Constant(float value, std::size_t samples) {
  return std::vector<float>(samples, value);
}

std::vector<float> Mix(engine::Mixer& mixer, std::size_t samples) {
  std::vector<float> out(samples, 9.0f);  // stale data the mixer must overwrite
  mixer.Mix(out);
  return out;
}

float LargestStep(const std::vector<float>& out) {
  float largest = 0.0f;
  for (std::size_t i = 1; i < out.size(); ++i) largest = std::max(largest, std::abs(out[i] - out[i - 1]));
  return largest;
}

TEST(Mixer, VoicesAddUpWithTheirGainAndEndWithTheirClips) {
  engine::Mixer mixer;
  mixer.Load(0, Constant(0.25f, 100), 4);
  mixer.Load(2, Constant(0.25f, 50), 4);
  mixer.Play(0, 1.0f);
  mixer.Play(2, 0.5f);
  mixer.Play(1, 1.0f);  // never loaded
  mixer.Play(7, 1.0f);  // beyond every clip
  mixer.Play(0, 0.0f);  // silent
  EXPECT_EQ(mixer.soundingVoices(), 2);

  std::vector<float> out = Mix(mixer, 120);
  EXPECT_FLOAT_EQ(out[0], 0.375f);
  EXPECT_FLOAT_EQ(out[49], 0.375f);
  EXPECT_FLOAT_EQ(out[50], 0.25f);
  EXPECT_FLOAT_EQ(out[99], 0.25f);
  EXPECT_FLOAT_EQ(out[100], 0.0f);
  EXPECT_FLOAT_EQ(out[119], 0.0f);
  EXPECT_EQ(mixer.soundingVoices(), 0);
}

TEST(Mixer, AClipBeyondItsVoiceLimitFadesItsOldestVoiceOutGradually) {
  engine::Mixer mixer;
  mixer.Load(0, Constant(0.1f, 4000), 2);
  for (int i = 0; i < 3; ++i) mixer.Play(0, 1.0f);
  EXPECT_EQ(mixer.soundingVoices(0), 2);

  std::vector<float> out = Mix(mixer, 1000);
  EXPECT_NEAR(out[0], 0.3f, 1e-6f);  // the fading voice starts from where it was
  EXPECT_NEAR(out[engine::Mixer::kFadeSamples], 0.2f, 1e-6f);
  EXPECT_NEAR(out[999], 0.2f, 1e-6f);
  // A cut would step by 0.1 at once; the fade spreads it over kFadeSamples.
  EXPECT_LT(LargestStep(out), 0.1f / engine::Mixer::kFadeSamples + 1e-5f);
}

TEST(Mixer, TheMixersOwnLimitHoldsAcrossClips) {
  engine::Mixer mixer(3);
  for (int clip = 0; clip < 5; ++clip) mixer.Load(clip, Constant(0.05f, 2000), 4);
  for (int clip = 0; clip < 5; ++clip) mixer.Play(clip, 1.0f);
  EXPECT_EQ(mixer.soundingVoices(), 3);
  EXPECT_EQ(mixer.soundingVoices(0), 0);  // the oldest made room first
  EXPECT_EQ(mixer.soundingVoices(4), 1);
  // Even with every slot taken by fading voices, a new play still finds one.
  for (int i = 0; i < 10; ++i) mixer.Play(i % 5, 1.0f);
  EXPECT_EQ(mixer.soundingVoices(), 3);
  std::vector<float> out = Mix(mixer, 2000);
  EXPECT_NEAR(out[1999], 0.15f, 1e-6f);
}

TEST(Mixer, APileUpSaturatesSoftlyBelowFullScale) {
  const struct {
    int voices;
    float expected;  // negative: only bounded, below full scale and above the case before
  } cases[] = {{1, 0.3f}, {2, 0.6f}, {3, -1.0f}, {4, -1.0f}, {8, -1.0f}};
  float previous = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voices);
    engine::Mixer mixer(8);
    mixer.Load(0, Constant(0.3f, 10), 8);
    for (int i = 0; i < c.voices; ++i) mixer.Play(0, 1.0f);
    float level = Mix(mixer, 1)[0];
    if (c.expected >= 0.0f) {
      EXPECT_FLOAT_EQ(level, c.expected);  // quiet sound passes untouched
    }
    EXPECT_LE(level, 1.0f);
    EXPECT_LT(level, 0.3f * static_cast<float>(c.voices) + 1e-6f);
    EXPECT_GT(level, previous);
    previous = level;
  }
}

TEST(Mixer, ReloadingAPlayingClipStopsItsVoices) {
  engine::Mixer mixer;
  mixer.Load(0, Constant(0.2f, 1000), 2);
  mixer.Play(0, 1.0f);
  Mix(mixer, 10);
  mixer.Load(0, Constant(0.4f, 5), 2);
  EXPECT_EQ(mixer.soundingVoices(), 0);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
  mixer.Play(0, 1.0f);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.4f);
}

}  // namespace
