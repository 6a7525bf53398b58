// Synthesis parts and the WAV writer: parts rise from and fall back to silence at their length
// and pitch, noise keeps to its band and repeats with its seed, files carry what players hear.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/platform/audio.h"
#include "tests/support/temp_dir.h"

namespace {

// Held as a float so that times in seconds multiply straight into sample positions.
constexpr float kRate = static_cast<float>(engine::kAudioSampleRate);

// Counts sign changes between neighbouring samples. Zero counts as not negative, so leading
// silence adds nothing, and 0.1, 0, -0.1 makes one crossing rather than two. A clip of fewer than
// two samples gives 0.
int ZeroCrossings(const std::vector<float>& clip) {
  int crossings = 0;
  for (std::size_t i = 1; i < clip.size(); ++i) {
    if ((clip[i - 1] < 0.0f) != (clip[i] < 0.0f)) ++crossings;
  }
  return crossings;
}

// How much of the clip's movement is fast: near 0 for low sounds, larger for bright ones.
float Brightness(const std::vector<float>& clip) {
  // Dividing the summed steps by the summed level cancels loudness, so clips of different gain
  // compare fairly. The clip must not be silent, or this divides zero by zero. Doubles keep the
  // long sums accurate.
  double change = 0.0, level = 0.0;
  for (std::size_t i = 1; i < clip.size(); ++i) {
    change += std::abs(clip[i] - clip[i - 1]);
    level += std::abs(clip[i]);
  }
  return static_cast<float>(change / level);
}

TEST(Synth, TonesStartAndEndInSilenceAtTheirLengthAndPitch) {
  // A steady tone, a short decaying one with its own attack, and a glide from 200 to 600 Hz that
  // starts late.
  const struct {
    engine::Tone tone;
  } cases[] = {
      {{.length = 0.2f, .frequency = 1000.0f, .amplitude = 0.5f, .decay = 0.0f}},
      {{.length = 0.05f, .frequency = 3000.0f, .amplitude = 0.8f, .attack = 0.001f, .decay = 0.01f}},
      {{.start = 0.1f, .length = 0.3f, .frequency = 200.0f, .endFrequency = 600.0f, .amplitude = 0.3f}},
  };
  for (const auto& c : cases) {
    const engine::Tone& tone = c.tone;
    SCOPED_TRACE(tone.frequency);
    std::vector<float> clip;
    engine::Add(clip, tone);
    // The clip reaches to the end of the part, delay included: the glide ends at 0.4 s, which is
    // 17640 samples at 44100 Hz, the first 4410 of them silent. Rounding matters because a float
    // product can land just below the whole number.
    ASSERT_EQ(clip.size(), static_cast<std::size_t>(std::lround((tone.start + tone.length) * kRate)));
    auto first = static_cast<std::size_t>(std::lround(tone.start * kRate));
    for (std::size_t i = 0; i < first; ++i) ASSERT_EQ(clip[i], 0.0f);
    // A part that began or stopped at full level would click, so both ends must sit close to zero,
    // the last sample more strictly than the first.
    EXPECT_LT(std::abs(clip[first]), 0.01f);
    EXPECT_LT(std::abs(clip.back()), 1e-4f);
    EXPECT_LE(engine::Peak(clip), tone.amplitude);
    // A decaying tone loses level while it is still rising, so only the undecayed one has to come
    // near its amplitude. The one percent allows for samples that fall beside the crest of the
    // wave.
    if (tone.decay == 0.0f) {
      EXPECT_GT(engine::Peak(clip), 0.99f * tone.amplitude);
    }
    // Two crossings per cycle, at the mean of the start and end pitch for a glide.
    float mean = tone.endFrequency > 0.0f ? (tone.frequency + tone.endFrequency) / 2.0f : tone.frequency;
    // The first tone has 2 * 1000 * 0.2 = 400 crossings, the glide 2 * 400 * 0.3 = 240. The
    // tolerance of 4 covers partial cycles at the ends.
    EXPECT_NEAR(ZeroCrossings(clip), 2.0f * mean * tone.length, 4.0f);
  }
}

TEST(Synth, PartsLayerIntoOneClipThatGrowsToTheLastPart) {
  // Shorter than the parts to come: the low tone needs 0.2 s, so adding it must lengthen the
  // buffer, while the high one ends at 0.15 s and must leave the length alone.
  std::vector<float> layered = engine::Silence(0.1f);
  ASSERT_EQ(layered.size(), 4410u);
  engine::Tone low{.length = 0.2f, .frequency = 300.0f, .amplitude = 0.3f};
  engine::Tone high{.start = 0.05f, .length = 0.1f, .frequency = 900.0f, .amplitude = 0.2f};
  engine::Add(layered, low);
  engine::Add(layered, high);
  std::vector<float> lowOnly, highOnly;
  engine::Add(lowOnly, low);
  engine::Add(highOnly, high);
  ASSERT_EQ(layered.size(), lowOnly.size());
  // The parts rendered alone serve as the reference, so adding must sum into what is there, not
  // replace it. Past the end of the high part only the low one is left.
  for (std::size_t i = 0; i < layered.size(); ++i) {
    float expected = lowOnly[i] + (i < highOnly.size() ? highOnly[i] : 0.0f);
    ASSERT_FLOAT_EQ(layered[i], expected) << i;
  }
}

TEST(Synth, NoiseKeepsToItsBandAndRepeatsWithItsSeed) {
  auto burst = [](float centre, std::uint32_t seed) {
    std::vector<float> clip;
    // Without decay the burst holds its level, so brightness and crossings are measured over its
    // whole length.
    engine::Add(clip, engine::NoiseBurst{.length = 0.3f, .centre = centre, .q = 2.0f, .decay = 0.0f, .seed = seed});
    return clip;
  };
  std::vector<float> low = burst(400.0f, 1), high = burst(6000.0f, 1);
  // Exact comparison on purpose: the same seed must give the same samples bit for bit, not merely
  // a similar sound.
  EXPECT_EQ(low, burst(400.0f, 1));
  EXPECT_NE(low, burst(400.0f, 2));
  // The centres are a factor of 15 apart. Asking for only 5 leaves room for noise that spreads
  // around its centre.
  EXPECT_GT(Brightness(high), 5.0f * Brightness(low));
  EXPECT_LT(std::abs(low.back()), 1e-4f);
  // Through the band-pass the noise oscillates near the centre: about two crossings per cycle.
  EXPECT_NEAR(ZeroCrossings(low) / 0.3f / 2.0f, 400.0f, 80.0f);
}

TEST(Synth, NormalizingSetsThePeakAndLeavesSilenceAlone) {
  std::vector<float> clip{0.1f, -0.4f, 0.2f};
  // The peak is the negative sample, so magnitude decides: the gain is 0.8 / 0.4 = 2, which also
  // takes 0.1 to 0.2 and keeps the sign of each sample.
  engine::NormalizeTo(clip, 0.8f);
  EXPECT_FLOAT_EQ(clip[1], -0.8f);
  EXPECT_FLOAT_EQ(clip[0], 0.2f);
  std::vector<float> silent = engine::Silence(0.01f);
  // With a peak of zero the gain would be a division by zero and fill the clip with NaN, so
  // silence has to come back unchanged.
  engine::NormalizeTo(silent, 0.8f);
  EXPECT_EQ(engine::Peak(silent), 0.0f);
}

// Binary mode and stream buffer iterators hand over each byte as stored, with no newline
// translation or skipped whitespace. A file that does not open gives an empty vector, which the
// size check in the caller catches.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Joins up to four bytes, lowest first in the file, by starting at the highest: 0x22 0x56 becomes
// 0x5622, which is 22050. The caller must have checked that the range lies inside the vector.
std::uint32_t Little(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(WavFile, HoldsAMono16BitPcmClipWithClampedSamples) {
  testing_support::TempDir dir;
  const std::vector<float> clip{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f};
  ASSERT_TRUE(engine::WriteWav(dir.path() / "x.wav", clip, 22050));
  std::vector<unsigned char> bytes = ReadBytes(dir.path() / "x.wav");
  // A 44-byte header and two bytes per sample: 44 + 14 = 58 here. As an ASSERT it also guards the
  // fixed offsets read below.
  ASSERT_EQ(bytes.size(), 44u + 2u * clip.size());
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own field and the tag before it, so 58 bytes are recorded as 50.
  EXPECT_EQ(Little(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Little(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(Little(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(Little(bytes, 24, 4), 22050u);
  EXPECT_EQ(Little(bytes, 28, 4), 44100u);  // bytes per second
  EXPECT_EQ(Little(bytes, 34, 2), 16u);
  EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
  EXPECT_EQ(Little(bytes, 40, 4), 2u * clip.size());
  // The values fit a scale of 32767 with halves rounded away from zero: 0.5 gives 16383.5 and so
  // 16384. Samples beyond full scale stop at plus or minus 32767 instead of wrapping around.
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};
  for (std::size_t i = 0; i < clip.size(); ++i) {
    // The cast to 16 bits brings the sign back: 0xC000 reads as 49152 from Little but means
    // -16384.
    EXPECT_EQ(static_cast<std::int16_t>(Little(bytes, 44 + 2 * i, 2)), expected[i]) << i;
  }
}

TEST(WavFile, AFileThatCannotBeWrittenSaysSo) {
  testing_support::TempDir dir;
  std::string error;
  // The folder in between is never created, so the file cannot be opened. The message has to name
  // the file.
  EXPECT_FALSE(engine::WriteWav(dir.path() / "missing" / "x.wav", std::vector<float>{0.1f}, 44100, &error));
  EXPECT_NE(error.find("x.wav"), std::string::npos);
}

}  // namespace
