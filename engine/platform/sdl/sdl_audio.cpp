#include "engine/platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <span>

#include "engine/core/world.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// About 12 ms at 44.1 kHz: short enough that a coin sounds with its picture.
constexpr Uint16 kBufferFrames = 512;

// ALSA writes a page of errors to stderr when a machine has no sound card, before SDL can tell
// us; the caller logs one line with SDL's reason instead.
class QuietStderr {
 public:
#if defined(__linux__) && !defined(__ANDROID__)
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
#endif
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* why) {
  [[maybe_unused]] QuietStderr quiet;  // does nothing where there is no ALSA
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  auto audio = std::unique_ptr<SdlAudio>(new SdlAudio());
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlAudio::Fill;
  wanted.userdata = audio.get();
  // No changes allowed: SDL converts to whatever the device wants, so Fill always sees mono floats.
  SDL_AudioSpec obtained{};
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio->device_ == 0) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Load(int clip, std::vector<float> samples, int maxVoices) {
  SDL_LockAudioDevice(device_);
  mixer_.Load(clip, std::move(samples), maxVoices);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Play(int clip, float gain) {
  SDL_LockAudioDevice(device_);
  mixer_.Play(clip, gain);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int bytes) {
  // SDL holds the device lock while it calls this.
  auto* out = reinterpret_cast<float*>(stream);
  static_cast<SdlAudio*>(self)->mixer_.Mix(std::span<float>(out, static_cast<std::size_t>(bytes) / sizeof(float)));
}

void InstallSdlAudio(World& world) {
  std::string why;
  if (auto audio = SdlAudio::Open(&why)) {
    world.SetService<Audio>(std::move(audio));
  } else {
    world.log().Info("No audio device (" + why + "); playing without sound");
  }
}

}  // namespace engine
