// SDL's audio backend: a machine without a device gets one info line and no audio service; with
// a device (SDL's dummy one) the world gets a backend that plays while SDL's thread mixes.
// SDL's own drivers are chosen through SDL_AUDIODRIVER, so the tests do not depend on the machine.
#include "engine/platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/audio.h"

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioTest, WithoutADeviceTheWorldGetsOneInfoLineAndNoAudio) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::World world;
  world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  engine::InstallSdlAudio(world);
  EXPECT_EQ(world.GetService<engine::Audio>(), nullptr);
  ASSERT_EQ(world.log().Lines().size(), 1u);
  EXPECT_EQ(world.log().Lines().front().level, engine::LogLevel::Info);
  EXPECT_NE(world.log().Lines().front().text.find("No audio device"), std::string::npos);
}

TEST_F(SdlAudioTest, WithADeviceTheWorldGetsTheBackend) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::World world;
  engine::InstallSdlAudio(world);
  EXPECT_NE(dynamic_cast<engine::SdlAudio*>(world.GetService<engine::Audio>()), nullptr);
  EXPECT_TRUE(world.log().Lines().empty());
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
