/*
 * Play only assigns a slot and may start an older voice fading; the samples are read later by Mix,
 * which advances the active voices, frees the finished ones and limits the sum. Voices refer to
 * clips by index. A fading voice no longer counts towards the limits but holds its slot until the
 * fade or its clip ends.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Linear below the knee, then bends smoothly towards full scale, so a pile-up of voices
// saturates gently instead of wrapping or hard-clipping.
float SoftLimit(float x) {
  // tanh has slope 1 at zero, so the curve leaves the straight part without a corner. An input of
  // 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
  constexpr float kKnee = 0.8f;
  float magnitude = std::abs(x);
  if (magnitude <= kKnee) return x;
  float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
  return std::copysign(bent, x);
}

}  // namespace

// At least one voice is allowed, so the slot list is never empty and FreeSlot can take its front.
Mixer::Mixer(int maxVoices)
    : voices_(static_cast<std::size_t>(std::max(1, maxVoices)) * 2), maxVoices_(std::max(1, maxVoices)) {}

// A high index may leave gaps before it; those clips are empty and Play ignores them.
void Mixer::Load(int clip, std::vector<float> samples, int maxVoices) {
  if (clip < 0) return;
  if (static_cast<std::size_t>(clip) >= clips_.size()) clips_.resize(static_cast<std::size_t>(clip) + 1);
  // A voice still reading the old samples would read freed memory.
  for (Voice& voice : voices_) {
    if (voice.clip == clip) voice.active = false;
  }
  clips_[static_cast<std::size_t>(clip)] = {std::move(samples), std::max(1, maxVoices)};
}

void Mixer::Play(int clip, float gain) {
  if (clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return;
  const Clip& source = clips_[static_cast<std::size_t>(clip)];
  if (source.samples.empty() || gain <= 0.0f) return;
  if (soundingVoices(clip) >= source.maxVoices) {
    if (Voice* oldest = OldestSounding(clip)) oldest->fadeLeft = kFadeSamples;
  }
  // Comes after the clip's own check, whose faded voice has already left this count. With 8 of 8
  // sounding, a fade there leaves 7, so no second voice is cut.
  if (soundingVoices() >= maxVoices_) {
    if (Voice* oldest = OldestSounding(-1)) oldest->fadeLeft = kFadeSamples;
  }
  Voice* slot = FreeSlot();
  *slot = {true, clip, 0, gain, 0, plays_++};
}

Mixer::Voice* Mixer::OldestSounding(int clip) {
  Voice* oldest = nullptr;
  for (Voice& voice : voices_) {
    if (!voice.active || voice.fadeLeft > 0 || (clip >= 0 && voice.clip != clip)) continue;
    if (!oldest || voice.started < oldest->started) oldest = &voice;
  }
  return oldest;
}

Mixer::Voice* Mixer::FreeSlot() {
  // With every slot taken, the fading voice nearest its end is the quietest to cut.
  Voice* quietest = &voices_.front();
  for (Voice& voice : voices_) {
    if (!voice.active) return &voice;
    // The search starts from the front slot even if it is still sounding, so the first fading
    // voice found replaces it.
    if (voice.fadeLeft > 0 && (quietest->fadeLeft == 0 || voice.fadeLeft < quietest->fadeLeft)) quietest = &voice;
  }
  return quietest;
}

int Mixer::soundingVoices() const {
  return soundingVoices(-1);
}

int Mixer::soundingVoices(int clip) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [clip](const Voice& v) {
    return v.active && v.fadeLeft == 0 && (clip < 0 || v.clip == clip);
  }));
}

void Mixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& voice : voices_) {
    if (voice.active) MixVoice(voice, out);
  }
  // Limits the finished sum, since voices that are each in range can add up past 1.
  for (float& sample : out) sample = SoftLimit(sample);
}

void Mixer::MixVoice(Voice& voice, std::span<float> out) {
  const std::vector<float>& samples = clips_[static_cast<std::size_t>(voice.clip)].samples;
  for (float& sample : out) {
    if (voice.position >= samples.size()) {
      voice.active = false;
      return;
    }
    float value = samples[voice.position++] * voice.gain;
    if (voice.fadeLeft > 0) {
      // Fades linearly from 220/220 down to 1/220, then frees the slot.
      value *= static_cast<float>(voice.fadeLeft) / static_cast<float>(kFadeSamples);
      if (--voice.fadeLeft == 0) {
        voice.active = false;
        sample += value;
        return;
      }
    }
    sample += value;
  }
}

}  // namespace engine
