// Every effect is short, at its level, silent at both ends (no click when it starts or stops)
// and the same each time it is made.
#include "game/core/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"
#include "engine/platform/audio.h"

namespace {

TEST(SoundEffects, AreShortLevelledAndSilentAtBothEnds) {
  constexpr int kOneMillisecond = engine::kAudioSampleRate / 1000;
  for (int i = 0; i < game::kSfxCount; ++i) {
    auto sfx = static_cast<game::Sfx>(i);
    const game::SfxSettings& settings = game::SettingsOf(sfx);
    SCOPED_TRACE(std::string(settings.name));
    std::vector<float> clip = game::SynthesizeSfx(sfx);
    float seconds = static_cast<float>(clip.size()) / engine::kAudioSampleRate;
    EXPECT_GE(seconds, 0.03f);
    EXPECT_LE(seconds, 1.0f);
    EXPECT_NEAR(engine::Peak(clip), settings.peak, 1e-5f);
    EXPECT_LT(settings.peak, 0.6f);  // headroom for voices that overlap
    EXPECT_EQ(clip.front(), 0.0f);
    EXPECT_LT(std::abs(clip.back()), 1e-4f);
    float tail = engine::Peak(std::span<const float>(clip).last(kOneMillisecond));
    EXPECT_LT(tail, 0.01f * settings.peak);  // faded out, not cut
    EXPECT_EQ(clip, game::SynthesizeSfx(sfx));
    EXPECT_GE(settings.maxVoices, 1);
    EXPECT_GT(settings.minInterval, 0.0f);
  }
}

}  // namespace
