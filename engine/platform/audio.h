#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Every clip is mono, 32-bit float in [-1, 1], at this rate; backends convert for their device.
inline constexpr int kAudioSampleRate = 44100;

// Short sound effects played from memory: each clip is handed over once under a number of the
// caller's choosing and then played by that number. Playing never blocks and never fails; a
// number with no clip is ignored.
class Audio {
 public:
  virtual ~Audio() = default;
  // At most `maxVoices` copies of this clip sound at once; a further play fades the oldest out.
  virtual void Load(int clip, std::vector<float> samples, int maxVoices) = 0;
  virtual void Play(int clip, float gain) = 0;
};

// What tests use: remembers what was loaded and played, plays nothing.
class RecordingAudio final : public Audio {
 public:
  struct Played {
    int clip;
    float gain;
  };
  struct Loaded {
    int clip;
    std::size_t samples;
    int maxVoices;
  };

  void Load(int clip, std::vector<float> samples, int maxVoices) override {
    loaded.push_back({clip, samples.size(), maxVoices});
  }
  void Play(int clip, float gain) override { played.push_back({clip, gain}); }

  std::vector<Loaded> loaded;
  std::vector<Played> played;
};

}  // namespace engine
