#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Mixes short clips into one mono stream. Loading allocates; playing and mixing never do, so an
// audio thread may mix while the game plays (the caller holds the lock around both).
class Mixer {
 public:
  // 5 ms at 44.1 kHz: a voice that has to make room fades out this fast instead of clicking.
  static constexpr int kFadeSamples = 220;

  explicit Mixer(int maxVoices = 8);

  void Load(int clip, std::vector<float> samples, int maxVoices);
  // Beyond the clip's own voice limit, or the mixer's, the oldest sounding voice (of that clip,
  // else of any) fades out to make room.
  void Play(int clip, float gain);
  // Overwrites `out` with the next samples of every voice, softly limited to [-1, 1].
  void Mix(std::span<float> out);

  int soundingVoices() const;  // playing and not fading out
  int soundingVoices(int clip) const;

 private:
  struct Clip {
    std::vector<float> samples;
    int maxVoices = 1;
  };
  struct Voice {
    bool active = false;
    int clip = -1;
    std::size_t position = 0;
    float gain = 0.0f;
    int fadeLeft = 0;  // above 0: fading out, samples left
    std::uint64_t started = 0;
  };

  Voice* OldestSounding(int clip);  // clip -1: of any clip
  Voice* FreeSlot();
  void MixVoice(Voice& voice, std::span<float> out);

  std::vector<Clip> clips_;
  std::vector<Voice> voices_;  // twice the limit, so fading voices keep a slot
  int maxVoices_;
  std::uint64_t plays_ = 0;
};

}  // namespace engine
