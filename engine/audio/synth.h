#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Building blocks for effects made in code, all sines and filtered noise (nothing that aliases). Every part rises from
// silence over its attack, dies away exponentially and is faded to exact silence at its end, so parts can be layered
// without clicks. Times in seconds, frequencies in Hz, at kAudioSampleRate.

struct Tone {
  float start = 0.0f;
  float length = 0.1f;
  float frequency = 440.0f;
  float endFrequency = 0.0f;  // glides there over the length; 0 keeps the pitch
  float amplitude = 0.5f;
  float attack = 0.002f;
  float decay = 0.1f;  // time constant of the fall after the attack; 0 holds the level
};

// White noise through two band-passes in a row (steep skirts, so it keeps to its band) whose
// centre glides from `centre` to `endCentre`.
struct NoiseBurst {
  float start = 0.0f;
  float length = 0.1f;
  float centre = 1000.0f;
  float endCentre = 0.0f;  // 0 keeps the centre
  float q = 1.0f;          // higher is narrower
  float amplitude = 0.5f;
  float attack = 0.002f;
  float decay = 0.1f;
  std::uint32_t seed = 1;  // the same seed gives the same noise, so clips are reproducible
};

// A silent clip long enough for `seconds`.
std::vector<float> Silence(float seconds);
// Mixes the part into the clip, growing the clip when the part runs past its end.
void Add(std::vector<float>& clip, const Tone& tone);
void Add(std::vector<float>& clip, const NoiseBurst& noise);
// Scales the clip so its largest magnitude is `peak` (a silent clip stays silent).
void NormalizeTo(std::vector<float>& clip, float peak);
float Peak(std::span<const float> clip);

}  // namespace engine
