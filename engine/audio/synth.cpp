/*
 * Builds clips by summing parts into a float buffer: Reserve grows the clip and finds the offset,
 * then each Add works out its glide and envelope from the time since the part began. Nothing
 * limits the sum along the way. NormalizeTo sets the final level, so it belongs after the last
 * part.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/platform/audio.h"

namespace engine {

namespace {

constexpr float kRate = static_cast<float>(kAudioSampleRate);
constexpr float kRelease = 0.006f;  // the closing fade of every part
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Rounds to the nearest sample; negative times become 0.
std::size_t ToSamples(float seconds) {
  return static_cast<std::size_t>(std::max(0.0f, seconds) * kRate + 0.5f);
}

// Linear rise, then an exponential fall measured from the end of the attack: one decay time later
// the level is about 0.37.
float Envelope(float t, float length, float attack, float decay) {
  float level = 1.0f;
  if (attack > 0.0f && t < attack) {
    level = t / attack;
  } else if (decay > 0.0f) {
    level = std::exp(-(t - attack) / decay);
  }
  // A part shorter than two releases fades over its second half, so 0.004 s gets a 0.002 s fade.
  float release = std::min(kRelease, length * 0.5f);
  float left = length - t;
  if (left < release) level *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::max(0.0f, left) / release);
  return level;
}

// A state-variable band-pass in the trapezoidal form: stable however fast the centre moves.
class BandPass {
 public:
  // The floor on q avoids dividing by zero and keeps k_ at 10 or less.
  explicit BandPass(float q) : k_(1.0f / std::max(0.1f, q)) {}
  float Step(float in, float centre) {
    float g = std::tan(std::numbers::pi_v<float> * centre / kRate);
    float a1 = 1.0f / (1.0f + g * (g + k_));
    // Both outputs need the state of the previous sample, so ic1_ and ic2_ are updated only after
    // v1 and v2 are known.
    float v1 = a1 * ic1_ + g * a1 * (in - ic2_);
    float v2 = ic2_ + g * v1;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return k_ * v1;  // unity gain at the centre
  }

 private:
  float k_;
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};

// Makes room for a part of `length` seconds from `start` and returns its first sample.
std::size_t Reserve(std::vector<float>& clip, float start, float length) {
  std::size_t first = ToSamples(start);
  // Start and length are rounded separately, so the end matches the sample count the Add loops
  // work out for themselves.
  std::size_t end = first + ToSamples(length);
  if (clip.size() < end) clip.resize(end, 0.0f);
  return first;
}

}  // namespace

std::vector<float> Silence(float seconds) {
  return std::vector<float>(ToSamples(seconds), 0.0f);
}

void Add(std::vector<float>& clip, const Tone& tone) {
  std::size_t first = Reserve(clip, tone.start, tone.length);
  std::size_t count = ToSamples(tone.length);
  float endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
  float phase = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    float frequency = tone.frequency + (endFrequency - tone.frequency) * (t / tone.length);
    clip[first + i] += tone.amplitude * Envelope(t, tone.length, tone.attack, tone.decay) * std::sin(kTwoPi * phase);
    // Phase is summed in cycles because the pitch may change with each sample; wrapping it below 1
    // keeps float precision in long tones.
    phase += frequency / kRate;
    phase -= std::floor(phase);
  }
}

void Add(std::vector<float>& clip, const NoiseBurst& noise) {
  std::size_t first = Reserve(clip, noise.start, noise.length);
  std::size_t count = ToSamples(noise.length);
  float endCentre = noise.endCentre > 0.0f ? noise.endCentre : noise.centre;
  // Shifts and xors never leave zero, so seed 0 is replaced and sounds the same as seed 1.
  std::uint32_t state = noise.seed ? noise.seed : 1u;
  BandPass stage1(noise.q), stage2(noise.q);
  for (std::size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state onto -1 to 1; 2147483648 becomes 0.
    float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    // Stays below half the sample rate, where the filter's tan would blow up.
    float centre = std::min(noise.centre + (endCentre - noise.centre) * (t / noise.length), kRate * 0.45f);
    float bandOut = stage2.Step(stage1.Step(white, centre), centre);
    clip[first + i] += noise.amplitude * Envelope(t, noise.length, noise.attack, noise.decay) * bandOut;
  }
}

void NormalizeTo(std::vector<float>& clip, float peak) {
  float current = Peak(clip);
  // Also covers an empty clip, whose peak is 0, and avoids dividing by it.
  if (current <= 0.0f) return;
  float scale = peak / current;
  for (float& sample : clip) sample *= scale;
}

float Peak(std::span<const float> clip) {
  float peak = 0.0f;
  for (float sample : clip) peak = std::max(peak, std::abs(sample));
  return peak;
}

}  // namespace engine
