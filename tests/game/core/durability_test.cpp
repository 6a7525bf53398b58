// What the game keeps on disk, and when: the autosave, the store and record as one commit, files
// that cannot be read, and hand-edited stores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "engine/ui/text.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "tests/game/core/shell_fixture.h"
#include "tests/support/world_steps.h"

namespace shell_test {
namespace {

using game::NormalData;
using game::Process;

TEST_F(ShellTest, ProgressReachesTheDiskWithinTheAutosavePeriodWithoutAPause) {
  Start();
  StepSeconds(0.1f);
  game::M_Coin::GetCoin(world(), 37);
  Process::normalData->itemDesk[0] = 1;
  // Not yet: the autosave runs on its period, not on every change.
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
  StepSeconds(Process::kAutosaveSeconds + 0.05f);
  NormalData expected;
  expected.itemDesk[0] = 1;
  EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(expected));
  EXPECT_NE(ReadText(PrefsFile()).find("\"Coin\": 37"), std::string::npos);
  // Frozen game time (the screenshot key) does not stop it.
  world().time().timeScale = 0.0f;
  Process::normalData->itemDesk[1] = 2;
  StepFrames(static_cast<int>((Process::kAutosaveSeconds + 0.05f) / testing_support::kFrame) + 1);
  expected.itemDesk[1] = 2;
  EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(expected));
}

// The autosave skips a record that has not changed since it last wrote it; these are the ways the
// file can differ from memory all the same.
TEST_F(ShellTest, AnAutosaveRewritesARecordThatAnotherSaveOrARemovalChangedOnDisk) {
  Start();
  StepSeconds(Process::kAutosaveSeconds + 0.05f);
  ASSERT_EQ(ReadText(SaveFile()), kDefaultSaveFile);

  // An unlock's save writes money on the desk; it is collected before the next autosave.
  Process::normalData->deskCoin[0] = 5;
  ASSERT_TRUE(Process::SaveProgress(world()));
  ASSERT_NE(ReadText(SaveFile()), kDefaultSaveFile);
  Process::normalData->deskCoin[0] = 0;
  StepSeconds(Process::kAutosaveSeconds + 0.05f);
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);

  std::filesystem::remove(SaveFile());
  StepSeconds(Process::kAutosaveSeconds + 0.05f);
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
}

TEST_F(ShellTest, ARecordThatCannotBeReadIsNeitherMovedNorOverwritten) {
  // 200 coins and a paid pad are on disk; the record is a folder (as unreadable as a permission
  // error or an I/O error would make it).
  WriteText(PrefsFile(), "{\"Coin\": 200, \"Level\": 1}");
  std::filesystem::create_directories(SaveFile() / "in the way");
  Start();
  EXPECT_EQ(*Process::normalData, NormalData{});
  EXPECT_EQ(CoinLabel()->text, "200");
  EXPECT_EQ(world().log().Count("could not be read"), 1u);
  EXPECT_TRUE(world().log().Contains("a folder"));
  // Play on, pause, quit: nothing is written over either file, and no .bad copy appears.
  game::M_Coin::GetCoin(world(), -50);
  StepSeconds(Process::kAutosaveSeconds + 0.1f);
  world().SetPaused(true);
  Stop();
  EXPECT_TRUE(std::filesystem::is_directory(SaveFile() / "in the way"));
  EXPECT_EQ(ReadText(PrefsFile()), "{\"Coin\": 200, \"Level\": 1}");
  EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".bad"));
}

TEST_F(ShellTest, AStoreThatCannotBeReadKeepsItsCoins) {
  NormalData paid;
  paid.itemDesk[0] = 0;
  std::filesystem::create_directories(SaveFile().parent_path());
  WriteText(SaveFile(), engine::RecordToJson(paid));
  std::filesystem::create_directories(PrefsFile() / "in the way");
  Start();
  EXPECT_EQ(world().log().Count("leaving it as it is"), 1u);
  game::M_Coin::GetCoin(world(), 5);
  StepSeconds(Process::kAutosaveSeconds + 0.1f);
  Stop();
  EXPECT_TRUE(std::filesystem::is_directory(PrefsFile() / "in the way"));
  // The record is held too: its prices would not match coins that were never saved.
  EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(paid));
}

TEST_F(ShellTest, WholeNumbersWrittenAsFractionsAreConvertedNotDiscarded) {
  WriteText(SaveFile(),
            R"({"cusNum": 2.0, "itemDesk": [0.0, 1e1, 15, 60, 70, 230, 415, 455, 495], "nextLevel": 12e2})");
  Start();
  NormalData expected;
  expected.cusNum = 2;
  expected.itemDesk[0] = 0;
  expected.itemDesk[1] = 10;
  EXPECT_EQ(*Process::normalData, expected);
  EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".bad"));
  EXPECT_FALSE(world().log().Contains("unusable"));
}

TEST_F(ShellTest, AnEditedStoreIsRepairedOnLoad) {
  const struct {
    const char* text;
    int coin;
    int level;
    const char* note;
  } cases[] = {
      {R"({"Coin": -40, "Level": 0})", 0, 1, "Coin -40 -> 0; Level 0 -> 1"},
      {R"({"Coin": 300.0, "Level": -3})", 300, 1, "Coin 300.0 -> 300; Level -3 -> 1"},
      // Read as the save record reads an int: text and fractions are no ints, and go.
      {R"({"Coin": "300", "Level": 2.5})", 0, 1, "Coin \"300\" removed; Level 2.5 removed"},
      {R"({"Coin": "lots", "Level": "two"})", 0, 1, "Coin \"lots\" removed; Level \"two\" removed"},
      {R"({"Coin": 1e30, "Level": 7, "VibratorEnable": 1.0})", 0, 7, "Coin 1e+30 removed; VibratorEnable 1.0 -> 1"},
      {R"({"Coin": 40, "Level": null, "SoundEnable": 0.5})", 40, 1,
       "\"Level\" removed (expected an int, float or string, found null); SoundEnable 0.5 removed"},
      {R"({"Coin": 40, "Level": 2, "Coin": 45, "Odd": [1]})", 45, 2,
       "\"Odd\" removed (expected an int, float or string, found an array); \"Coin\" given more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Stop();
    WriteText(PrefsFile(), c.text);
    Start();
    EXPECT_EQ(store().GetInt("Coin", -1), c.coin);
    EXPECT_EQ(store().GetInt("Level", -1), c.level);
    EXPECT_EQ(CoinLabel()->text, std::to_string(c.coin));
    EXPECT_EQ(LevelLabel()->text, "Level" + std::to_string(c.level));
    ASSERT_EQ(world().log().Count("repaired:"), 1u);
    EXPECT_TRUE(world().log().Contains(c.note)) << world().log().Lines().back().text;
    // Written back at once, as an int.
    EXPECT_NE(ReadText(PrefsFile()).find("\"Coin\": " + std::to_string(c.coin) + ","), std::string::npos);
  }
  Stop();
  WriteText(PrefsFile(), R"({"Coin": 12, "Level": 3})");
  Start();
  EXPECT_FALSE(world().log().Contains("repaired"));
}

TEST_F(ShellTest, RunTimeKeepsStepWithTheClockOverALongRun) {
  Start();
  // A float sum of the frame times is 0.037 s behind after these 20,000 frames (1.75 s after
  // 200,000); shown as a float, the run time is within a few of its steps (3e-5 s here).
  constexpr int kFrames = 20000;
  for (int i = 0; i < kFrames; ++i) world().Step(1.0f / 60.0f);
  const double elapsed = static_cast<double>(1.0f / 60.0f) * kFrames;
  EXPECT_NEAR(game::M_Main::runTime, elapsed, 0.001);
}

}  // namespace
}  // namespace shell_test
