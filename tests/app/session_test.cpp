// What the app does at the end of a run: a stop signal is a quit that saves, and the run says
// whether its last save reached the disk.
#include "app/session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/script_player.h"
#include "app/stop_signal.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SessionEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    app::StopSignal::ResetStatics();
  }
  app::Options Options() const {
    app::Options options;
    options.headless = true;
    options.dataDir = data.path().string();
    return options;
  }
  testing_support::TempDir data;
};

TEST_F(SessionEnd, AStopSignalEndsTheLoopAndTheQuitSavesWhatWasEarned) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(data.path() / "prefs.json");
    app::StopSignal::Install();
    app::Session session(Options());
    ASSERT_TRUE(session.Start());
    engine::World& world = session.world();
    long frames = 0;
    app::ScriptPlayer player(session, 100000, [&] {
      world.Step(app::kScriptedFrameSeconds);
      // Earned just before the signal, within one autosave period: only the quit can save it.
      if (++frames == 3) {
        world.GetService<engine::KeyValueStore>()->SetInt("Coin", 200);
        std::raise(signal);
      }
      return true;
    });
    player.RunRest();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(session.Quit());
    EXPECT_NE(ReadText(data.path() / "prefs.json").find("\"Coin\": 200"), std::string::npos);
    EXPECT_TRUE(world.log().Contains("Quitting on signal"));
    app::StopSignal::ResetStatics();
  }
}

TEST_F(SessionEnd, QuitSaysWhetherTheLastSaveReachedTheDisk) {
  {
    app::Session session(Options());
    ASSERT_TRUE(session.Start());
    session.world().GetService<engine::KeyValueStore>()->SetInt("Coin", 5);
    EXPECT_TRUE(session.Quit());
  }
  app::Session session(Options());
  ASSERT_TRUE(session.Start());
  session.world().GetService<engine::KeyValueStore>()->SetInt("Coin", 6);
  // The data folder is taken away: every save of the run fails from here on.
  std::filesystem::remove_all(data.path());
  std::ofstream(data.path()) << "a file where the data folder was";
  EXPECT_FALSE(session.Quit());
  EXPECT_FALSE(session.Quit());  // asked again, the same answer
  EXPECT_TRUE(session.world().log().Contains("did not reach the disk"));
  std::filesystem::remove(data.path());
  std::filesystem::create_directory(data.path());
}

}  // namespace
