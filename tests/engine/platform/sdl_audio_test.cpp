// SDL's audio backend: a machine without a device gets one info line and no audio service; with
// a device (SDL's dummy one) the world gets a backend that plays while SDL's thread mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/audio.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/platform/sdl/sdl_audio.h"

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioTest, WithoutADeviceAttachLogsOneInfoLineAndInstallsNoAudio) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::AppConfig config;
  config.hidden = true;
  std::string error;
  std::unique_ptr<engine::SdlApp> app = engine::SdlApp::Create(config, &error);
  if (!app) GTEST_SKIP() << "no window here: " << error;
  {
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    app->Attach(world);
    EXPECT_EQ(world.GetService<engine::Audio>(), nullptr);
    EXPECT_EQ(world.log().Count("No audio device"), 1u);
    for (const engine::LogLine& line : world.log().Lines()) {
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
      EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
    }
  }
}

TEST_F(SdlAudioTest, ADevicePlaysWhileSdlsThreadMixes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::Open(&why);
  ASSERT_NE(audio, nullptr) << why;
  audio->Load(0, std::vector<float>(4410, 0.1f), 2);
  // Plays and reloads from this thread race SDL's mixing thread unless both take the lock.
  for (int i = 0; i < 50; ++i) {
    audio->Play(0, 1.0f);
    if (i % 10 == 0) audio->Load(0, std::vector<float>(4410, 0.2f), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  audio.reset();
  std::string failed;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(engine::SdlAudio::Open(&failed), nullptr);
  EXPECT_FALSE(failed.empty());
}

}  // namespace
