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

std::size_t ToSamples(float seconds) { return static_cast<std::size_t>(std::max(0.0f, seconds) * kRate + 0.5f); }

float Envelope(float t, float length, float attack, float decay) {
  float level = 1.0f;
  if (attack > 0.0f && t < attack) {
    level = t / attack;
  } else if (decay > 0.0f) {
    level = std::exp(-(t - attack) / decay);
  }
  float release = std::min(kRelease, length * 0.5f);
  float left = length - t;
  if (left < release) level *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::max(0.0f, left) / release);
  return level;
}

float Waveform(Wave wave, float phase) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 1.0f - 4.0f * std::abs(phase - 0.5f);
  }
  return 0.0f;
}

// Makes room for a part of `length` seconds from `start` and returns its first sample.
std::size_t Reserve(std::vector<float>& clip, float start, float length) {
  std::size_t first = ToSamples(start);
  std::size_t end = first + ToSamples(length);
  if (clip.size() < end) clip.resize(end, 0.0f);
  return first;
}

}  // namespace

std::vector<float> Silence(float seconds) { return std::vector<float>(ToSamples(seconds), 0.0f); }

void Add(std::vector<float>& clip, const Tone& tone) {
  std::size_t first = Reserve(clip, tone.start, tone.length);
  std::size_t count = ToSamples(tone.length);
  float endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
  // The triangle starts a quarter turn in, at its zero crossing, so it rises from silence too.
  float phase = tone.wave == Wave::Triangle ? 0.25f : 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    float frequency = tone.frequency + (endFrequency - tone.frequency) * (t / tone.length);
    clip[first + i] += tone.amplitude * Envelope(t, tone.length, tone.attack, tone.decay) * Waveform(tone.wave, phase);
    phase += frequency / kRate;
    phase -= std::floor(phase);
  }
}

void Add(std::vector<float>& clip, const NoiseBurst& noise) {
  std::size_t first = Reserve(clip, noise.start, noise.length);
  std::size_t count = ToSamples(noise.length);
  float endCentre = noise.endCentre > 0.0f ? noise.endCentre : noise.centre;
  std::uint32_t state = noise.seed ? noise.seed : 1u;
  // A state-variable band-pass in the trapezoidal form: stable however fast the centre moves.
  float k = 1.0f / std::max(0.1f, noise.q);
  float ic1 = 0.0f, ic2 = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    float centre = std::min(noise.centre + (endCentre - noise.centre) * (t / noise.length), kRate * 0.45f);
    float g = std::tan(std::numbers::pi_v<float> * centre / kRate);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float v3 = white - ic2;
    float v1 = a1 * ic1 + g * a1 * v3;
    float v2 = ic2 + g * v1;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    float bandOut = k * v1;  // unity gain at the centre
    clip[first + i] += noise.amplitude * Envelope(t, noise.length, noise.attack, noise.decay) * bandOut;
  }
}

void NormalizeTo(std::vector<float>& clip, float peak) {
  float current = Peak(clip);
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
