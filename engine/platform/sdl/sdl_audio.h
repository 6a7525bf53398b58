#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/platform/audio.h"

namespace engine {

class World;

// Plays clips through SDL's audio device. SDL's audio thread mixes; the game's calls take the
// device lock, which the mixer only holds for one buffer.
class SdlAudio final : public Audio {
 public:
  // Null, with the reason, when SDL has no audio device here (headless machines, CI).
  static std::unique_ptr<SdlAudio> Open(std::string* why);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Load(int clip, std::vector<float> samples, int maxVoices) override;
  void Play(int clip, float gain) override;

 private:
  SdlAudio() = default;
  static void Fill(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  Mixer mixer_;
};

// Gives the world SDL's audio as its `Audio` service. Without a device it writes one info line and
// installs nothing, so the game stays silent.
void InstallSdlAudio(World& world);

}  // namespace engine
