// What a run shows and allows by its kind: a player's window echoes only warnings and errors and
// keeps the game's own notes in a log file, and its developer keys wait for --dev; headless and
// scripted runs print everything and keep the keys, as the tools and tests that drive them expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/session.h"
#include "engine/core/world.h"
#include "game/core/m_coin.h"
#include "game/game_start.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RunKind {
  const char* name;
  bool headless;
  bool script;
  bool verbose;
  bool dev;
  bool infoOnTerminal;
  bool logFile;
  bool keysAct;
};

void PrintTo(const RunKind& c, std::ostream* os) {
  *os << c.name;
}

class RunKindTest : public ::testing::TestWithParam<RunKind> {
 protected:
  ~RunKindTest() override { game::ResetAllStatics(); }
  testing_support::TempDir data;
};

TEST_P(RunKindTest, EchoesLogsAndDeveloperKeysAsTheRunAllows) {
  const RunKind& c = GetParam();
  app::Options options;
  options.headless = c.headless;
  if (c.script) options.scriptFile = "walk.txt";  // the session only asks whether there is one
  options.verbose = c.verbose;
  options.dev = c.dev;
  options.dataDir = data.path().string();
  options.level = "ThiefTestLevel";

  testing::internal::CaptureStderr();
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::World& world = session.world();
  world.log().Info("T money");
  world.log().Warning("a warning for the player");
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("[warning] a warning for the player"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find("[info] T money") != std::string::npos, c.infoOnTerminal) << terminal;

  const std::filesystem::path logFile = data.path() / game::kLogFileName;
  ASSERT_EQ(std::filesystem::exists(logFile), c.logFile);
  if (c.logFile) {
    const std::string kept = ReadText(logFile);
    EXPECT_NE(kept.find("[info] T money"), std::string::npos) << kept;
    EXPECT_NE(kept.find("[warning] a warning for the player"), std::string::npos) << kept;
  }

  // C adds 100 coins, T sends a thief at once.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
  const int coins = game::M_Coin::Coin(world);
  engine::GameObject* spawner = world.Find("ThiefCheck");
  ASSERT_NE(spawner, nullptr);
  const int thieves = spawner->transform().childCount();
  for (engine::Key key : {engine::Key::C, engine::Key::T}) {
    world.input().QueueKeyDown(key);
    world.Step(1.0f / 60.0f);
    world.input().QueueKeyUp(key);
    world.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(game::M_Coin::Coin(world), coins + (c.keysAct ? 100 : 0));
  EXPECT_EQ(spawner->transform().childCount(), thieves + (c.keysAct ? 1 : 0));
  session.Quit();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunKindTest,
    ::testing::Values(RunKind{"PlayersWindow", false, false, false, false, false, true, false},
                      RunKind{"WindowVerbose", false, false, true, false, true, true, false},
                      RunKind{"WindowDev", false, false, false, true, false, true, true},
                      RunKind{"ScriptedWindow", false, true, false, false, true, false, true},
                      RunKind{"Headless", true, false, false, false, true, false, true},
                      RunKind{"HeadlessScripted", true, true, false, false, true, false, true}),
    [](const ::testing::TestParamInfo<RunKind>& param) { return std::string(param.param.name); });

}  // namespace
