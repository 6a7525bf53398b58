// Writes every sound effect, and a burst of coins as the game plays it, to WAV files so they can
// be listened to and measured (sox x.wav -n stat). Usage: render_sfx <folder>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav_file.h"
#include "engine/core/world.h"
#include "engine/platform/audio.h"
#include "game/core/sound_effects.h"
#include "game/core/sound_manager.h"
#include "game/game_start.h"

namespace {

// Plays through a mixer that the tool drives by hand, one frame of samples per world step.
class MixingAudio final : public engine::Audio {
 public:
  void Load(int clip, std::vector<float> samples, int maxVoices) override {
    mixer.Load(clip, std::move(samples), maxVoices);
  }
  void Play(int clip, float gain) override { mixer.Play(clip, gain); }
  engine::Mixer mixer;
};

bool Write(const std::filesystem::path& file, const std::vector<float>& samples) {
  std::string error;
  if (!engine::WriteWav(file, samples, engine::kAudioSampleRate, &error)) {
    std::cerr << "render_sfx: " << error << "\n";
    return false;
  }
  std::cout << file.string() << "\n";
  return true;
}

// A money pile at full speed: one coin every physics step for a second, then the tail.
std::vector<float> CoinBurst() {
  game::ResetAllStatics();
  engine::World world;
  world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  auto& audio = static_cast<MixingAudio&>(world.SetService<engine::Audio>(std::make_unique<MixingAudio>()));
  game::SoundManager::Init(world);
  constexpr int kFramesPerSecond = 50;  // one physics step per frame
  constexpr int kSamplesPerFrame = engine::kAudioSampleRate / kFramesPerSecond;
  std::vector<float> out;
  std::vector<float> frame(kSamplesPerFrame);
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
    world.Step(1.0f / kFramesPerSecond);
    if (i < kFramesPerSecond) game::SoundManager::Play(world, game::Sfx::CoinGet);
    audio.mixer.Mix(frame);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: render_sfx <folder>\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  bool ok = true;
  for (int i = 0; i < game::kSfxCount; ++i) {
    auto sfx = static_cast<game::Sfx>(i);
    ok = Write(folder / (std::string(game::SettingsOf(sfx).name) + ".wav"), game::SynthesizeSfx(sfx)) && ok;
  }
  ok = Write(folder / "coin_burst.wav", CoinBurst()) && ok;
  return ok ? 0 : 1;
}
