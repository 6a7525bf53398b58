// The save record: its file, the save events, and files that are damaged or edited by hand.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::GameData;
using game::JsonName;
using game::NormalData;
using game::Prefs;
using game::Process;

// What any level can be built from: one pad per default price entry, counts within the progression.
void ExpectPlayable(const NormalData& d) {
  // Array lengths are compared with a default-constructed record, so this check follows the price
  // lists when pads are added or removed. The desk piles are the exception: their number is fixed
  // at two here.
  const NormalData defaults;
  EXPECT_EQ(d.deskCoin.size(), 2u);
  EXPECT_EQ(d.cashierDesk.size(), defaults.cashierDesk.size());
  EXPECT_EQ(d.itemDesk.size(), defaults.itemDesk.size());
  EXPECT_EQ(d.spawner.size(), defaults.spawner.size());
  EXPECT_EQ(d.makerDesk.size(), defaults.makerDesk.size());
  EXPECT_EQ(d.playerLevel.size(), defaults.playerLevel.size());
  EXPECT_EQ(d.worker.size(), defaults.worker.size());
  EXPECT_EQ(d.workerLevel1.size(), defaults.workerLevel1.size());
  EXPECT_EQ(d.workerLevel3.size(), defaults.workerLevel3.size());
  // The limits are inclusive at both ends, so a value clamped exactly to a maximum or to zero
  // still passes.
  EXPECT_GE(d.cusNum, 0);
  EXPECT_LE(d.cusNum, NormalData::kMaxCusNum);
  EXPECT_GE(d.itemUnlock, 0.0f);
  EXPECT_LE(d.itemUnlock, NormalData::kMaxItemUnlock);
  for (int coins : d.deskCoin) {
    EXPECT_GE(coins, 0);
    EXPECT_LE(coins, NormalData::kMaxDeskCoin);
  }
}

// Each case starts without a save file, lets the start write the defaults, changes the record in
// memory and then fires one event. The resume case fires without a pause before it, so resuming
// has to save by itself.
TEST_F(ShellTest, EverySaveEventWritesTheRecord) {
  const struct {
    const char* event;
    std::function<void(engine::World&)> fire;
  } cases[] = {
      {"pause", [](engine::World& w) { w.SetPaused(true); }},
      {"resume", [](engine::World& w) { w.SetPaused(false); }},
      {"level hidden", [](engine::World&) { game::M_Main::level->insLevel->SetActive(false); }},
      {"quit", [](engine::World& w) { w.Quit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // The world of the previous case has to be gone before the file is removed, because a world
    // still running can save again. Removing a file that is not there is no error, which covers
    // the first round.
    Stop();
    std::filesystem::remove(SaveFile());
    Start();
    Process::normalData->playerLevel[0] = 7;
    // This shows that the 7 is still in memory alone. Without it, a save made before the event
    // could make the case pass for the wrong reason.
    ASSERT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
    c.fire(world());
    // The value is read back through the loader, as Process::normalData would hold the 7 whether
    // or not the event had saved it.
    std::optional<NormalData> onDisk = GameData::LoadNormalData<NormalData>(world(), JsonName::normal, 0);
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->playerLevel[0], 7);
  }
}

TEST_F(ShellTest, AReducedPadPriceSurvivesPauseAndRestart) {
  Start();
  // The default price of this pad is 15, so 4 stands for a pad that is partly paid.
  Process::normalData->itemDesk[2] = 4;
  world().SetPaused(true);
  // The file holds it now, before anything else could write it.
  std::string afterPause = ReadText(SaveFile());
  // The expected text is built from the defaults plus the one change, so comparing whole files
  // also catches a save that alters some other member.
  NormalData expected;
  expected.itemDesk[2] = 4;
  EXPECT_EQ(afterPause, engine::RecordToJson(expected));
  Restart();
  EXPECT_EQ(Process::normalData->itemDesk[2], 4);
  EXPECT_EQ(*Process::normalData, expected);
}

TEST_F(ShellTest, TwoSavesInARowGiveIdenticalFiles) {
  Start();
  // 2.5 has an exact binary form, so its text needs no rounding. The search further down includes
  // the comma, so a longer number such as 2.5000001 would not match.
  Process::normalData->itemUnlock = 2.5f;
  world().SetPaused(true);
  std::string first = ReadText(SaveFile());
  // Resuming is the second save event. Nothing changed in between, so the text must come out the
  // same character for character.
  world().SetPaused(false);
  EXPECT_EQ(ReadText(SaveFile()), first);
  EXPECT_NE(first.find("\"itemUnlock\": 2.5,"), std::string::npos);
}

TEST_F(ShellTest, AFailedWriteIsLoggedAndRetriedAtTheNextSaveEvent) {
  Start();
  // A folder where the file should be: the atomic write cannot replace it.
  std::filesystem::remove(SaveFile());
  std::filesystem::create_directories(SaveFile() / "blocker");
  Process::normalData->worker[1] = 3;
  world().SetPaused(true);
  EXPECT_TRUE(world().log().Contains("Could not save"));
  // The folder still contains "blocker", and a plain remove refuses a folder that is not empty, so
  // the whole tree has to go before the next save can succeed.
  std::filesystem::remove_all(SaveFile());
  // The record was not touched again after the failed write, so finding the 3 on disk shows that
  // the failure left the change in memory for the next save event.
  world().SetPaused(false);
  std::optional<NormalData> onDisk = GameData::LoadNormalData<NormalData>(world(), JsonName::normal, 0);
  ASSERT_TRUE(onDisk.has_value());
  EXPECT_EQ(onDisk->worker[1], 3);
}

// The last two cases are valid JSON but not an object, so they hold no members to rescue and are
// treated like broken text: the file is set aside whole and the defaults are written in its place.
TEST_F(ShellTest, AnUnreadableSaveFileIsSetAsideAndTheDefaultsStart) {
  const std::string defaults = kDefaultSaveFile;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"truncated", defaults.substr(0, defaults.size() / 2)},
      {"not JSON", "normal save, honest"},
      {"an array", "[1, 2, 3]"},
      {"a number", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stop();
    // A copy left by the previous case could hide a missing one, so it goes first and the
    // comparison below sees this case's own text.
    std::filesystem::remove(SaveFile().string() + ".bad");
    WriteText(SaveFile(), c.text);
    Start();
    EXPECT_EQ(*Process::normalData, NormalData{});
    EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
    EXPECT_EQ(ReadText(SaveFile().string() + ".bad"), c.text);
    EXPECT_EQ(world().log().Count("is unusable"), 1u);
    EXPECT_EQ(LevelLabel()->text, "Level1");
    EXPECT_EQ(CoinLabel()->text, "0");
  }
}

// One bad value costs only its own member: every paid pad and the piles of the file survive, the
// bad member takes its default, the original is kept aside and one warning names the member.
TEST_F(ShellTest, OneBadValueInTheSaveFileCostsOnlyItsMember) {
  // These values all have the right type, length and range, so the one value put in later is the
  // sole reason for a repair. The coin member stays at its default, which is why its case expects
  // no difference from this record.
  NormalData progress;
  progress.cusNum = 3;
  progress.deskCoin = {7, 2};
  progress.itemUnlock = 1.5f;
  progress.cashierDesk = {0, 540};
  progress.itemDesk = {0, 0, 5, 60, 70, 230, 415, 455, 495};
  progress.nextLevel = 900;
  const std::string sound = engine::RecordToJson(progress);
  // Replaces one member's value in the file's text.
  auto withValue = [&](const std::string& member, const std::string& value) {
    // The opening quote is part of the key, so a search for coin cannot stop inside deskCoin. The
    // member has to occur in the text, since the result of the search is used unchecked.
    const std::string key = "\"" + member + "\": ";
    std::size_t at = sound.find(key) + key.size();
    // An array ends after its closing bracket, and any other value ends before the comma or, for
    // the last member, the line break. With cusNum and null, "cusNum": 3, becomes "cusNum": null,
    // and the rest of the text stays as it was.
    std::size_t end = sound[at] == '[' ? sound.find(']', at) + 1 : sound.find_first_of(",\n", at);
    return sound.substr(0, at) + value + sound.substr(end);
  };
  const struct {
    const char* member;
    std::string value;
    const char* noted;
    std::function<void(NormalData&)> defaulted;
  } cases[] = {
      {"cusNum", "null", "cusNum: expected an integer, found null -> default", [](NormalData& d) { d.cusNum = 0; }},
      {"cusNum", "2.5", "cusNum: expected an integer, found 2.5", [](NormalData& d) { d.cusNum = 0; }},
      {"nextLevel", "\"3\"", "nextLevel: expected an integer, found a string",
       [](NormalData& d) { d.nextLevel = 1200; }},
      {"nextLevel", "1e308", "nextLevel: integer 1e+308 is out of range", [](NormalData& d) { d.nextLevel = 1200; }},
      {"coin", "[10]", "coin: expected an integer, found an array", [](NormalData&) {}},
      {"itemUnlock", "1e308", "itemUnlock: number 1e+308 is out of float range",
       [](NormalData& d) { d.itemUnlock = 0.0f; }},
      {"deskCoin", "{}", "deskCoin: expected an array, found an object",
       [](NormalData& d) { d.deskCoin = {0, 0}; }},
      {"itemDesk", "[0, null, 5, 60, 70, 230, 415, 455, 495]", "itemDesk[1]: expected an integer, found null",
       [](NormalData& d) { d.itemDesk[1] = 10; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.value);
    Stop();
    std::filesystem::remove(SaveFile().string() + ".bad");
    const std::string text = withValue(c.member, c.value);
    // Guards the helper itself: if the replacement changed nothing, the case would test an
    // undamaged file.
    ASSERT_NE(text, sound);
    WriteText(SaveFile(), text);
    Start();
    NormalData expected = progress;
    // For a wrong type the whole member falls back, but inside an array just the bad element does:
    // itemDesk[1] becomes 10 while the zero before it and the 5 after it are kept.
    c.defaulted(expected);
    EXPECT_EQ(*Process::normalData, expected);
    EXPECT_EQ(ReadText(SaveFile().string() + ".bad"), text);
    EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(expected));  // written back at once
    ASSERT_EQ(world().log().Count("repaired:"), 1u);
    EXPECT_TRUE(world().log().Contains(c.noted));
    EXPECT_TRUE(world().log().Contains("kept the original as normal0.json.bad"));
    EXPECT_FALSE(world().log().Contains("is unusable"));
  }
  // Several bad members: all named in the one line, the rest kept.
  Stop();
  // The array is both damaged and short: its two zeros are kept, the boolean becomes the default
  // 15, and the missing places are filled from the defaults. The null given first for cusNum does
  // not matter, because the later 2 replaces it.
  WriteText(SaveFile(), R"({"cusNum": null, "itemDesk": [0, 0, true], "thiefNum": "1", "cusNum": 2, "nextLevel": 5})");
  Start();
  NormalData expected;
  expected.cusNum = 2;  // given twice: the last one
  expected.itemDesk[0] = expected.itemDesk[1] = 0;
  expected.nextLevel = 5;
  EXPECT_EQ(*Process::normalData, expected);
  ASSERT_EQ(world().log().Count("repaired:"), 1u);
  for (const char* named : {"itemDesk[2]: expected an integer, found a boolean", "thiefNum: expected an integer",
                            "cusNum given more than once, the last one kept"}) {
    EXPECT_TRUE(world().log().Contains(named)) << named;
  }
}

// These files have the right types but wrong lengths or ranges. Such values are trimmed, filled up
// or clamped, and unlike a wrong type this leaves no .bad copy beside the save file.
TEST_F(ShellTest, AHandEditedSaveFileIsRepairedAndTheGameStarts) {
  const struct {
    const char* what;
    std::string text;
    std::function<void(const NormalData&)> check;
  } cases[] = {
      {"a negative coin", R"({"coin": -5})", [](const NormalData& d) { EXPECT_EQ(d.coin, 0); }},
      {"an array too long", R"({"itemDesk": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]})",
       [](const NormalData& d) {
         // Nine entries are the default length, so 10, 11 and 12 are cut from the end.
         EXPECT_EQ(d.itemDesk, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
       }},
      {"an array too short", R"({"spawner": [0, 2]})",
       [](const NormalData& d) {
         // The two values from the file keep their places, and the other ten come from the same
         // positions of the default list, not from its start.
         EXPECT_EQ(d.spawner, (std::vector<int>{0, 2, 120, 200, 65, 75, 85, 95, 325, 355, 385, 415}));
       }},
      {"empty arrays", R"({"cashierDesk": [], "deskCoin": [], "workerLevel3": []})",
       [](const NormalData& d) {
         EXPECT_EQ(d.cashierDesk, NormalData{}.cashierDesk);
         EXPECT_EQ(d.deskCoin, (std::vector<int>{0, 0}));
         EXPECT_EQ(d.workerLevel3, NormalData{}.workerLevel3);
       }},
      {"three desk piles", R"({"deskCoin": [4, 5, 6]})",
       [](const NormalData& d) {
         EXPECT_EQ(d.deskCoin, (std::vector<int>{4, 5}));
       }},
      {"huge numbers", R"({"cusNum": 2147483647, "deskCoin": [2147483647, 8], "itemUnlock": 1e30,
                          "nextLevel": 2147483647, "worker": [2147483647, 40, 270, 310]})",
       [](const NormalData& d) {
         EXPECT_EQ(d.cusNum, NormalData::kMaxCusNum);
         // Clamping works element by element: the first pile drops to the maximum while the 8,
         // already in range, is untouched.
         EXPECT_EQ(d.deskCoin, (std::vector<int>{NormalData::kMaxDeskCoin, 8}));
         // 1e30 fits in a float, so it is clamped to the maximum. The 1e308 of the test above does
         // not fit, so there the member takes its default instead.
         EXPECT_EQ(d.itemUnlock, NormalData::kMaxItemUnlock);
         EXPECT_EQ(d.nextLevel, NormalData::kMaxPrice);
         EXPECT_EQ(d.worker[0], NormalData::kMaxPrice);
       }},
      {"negative numbers", R"({"cusNum": -3, "deskCoin": [-1, -2147483648], "itemUnlock": -4.5,
                              "makerDesk": [-2147483648, 25, 50, 160, 300, 400, 500], "nextLevel": -9})",
       [](const NormalData& d) {
         EXPECT_EQ(d.cusNum, 0);
         EXPECT_EQ(d.deskCoin, (std::vector<int>{0, 0}));
         EXPECT_EQ(d.itemUnlock, 0.0f);
         EXPECT_EQ(d.makerDesk[0], 0);  // still unlocked, as any price of 0 or less
         EXPECT_EQ(d.nextLevel, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stop();
    WriteText(SaveFile(), c.text);
    Start();
    ASSERT_NE(Process::normalData, nullptr);
    ExpectPlayable(*Process::normalData);
    c.check(*Process::normalData);
    EXPECT_EQ(world().log().Count("repaired"), 1u);
    EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".bad"));
    // The repaired record is what the file holds from now on.
    EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(*Process::normalData));
    StepSeconds(0.5f);
    PressKey(engine::Key::C);
    EXPECT_EQ(CoinLabel()->text, "100");
    // Coins live in the prefs store, not in the save file, so rewriting that file does not reset
    // them. Left in place, they would make the next case show 200 instead of 100.
    store().DeleteKey("Coin");
  }
}

TEST_F(ShellTest, MembersMissingFromAnOlderFileKeepTheirDefaults) {
  // The array has its full length and 15 is already the default of its third entry, so nothing
  // here needs a repair. Absent members and the unknown "retired" are accepted without a log line.
  WriteText(SaveFile(), R"({"cusNum": 3, "itemDesk": [0, 0, 15, 60, 70, 230, 415, 455, 495], "retired": 1})");
  Start();
  NormalData expected;
  expected.cusNum = 3;
  expected.itemDesk[0] = 0;
  expected.itemDesk[1] = 0;
  EXPECT_EQ(*Process::normalData, expected);
  EXPECT_FALSE(world().log().Contains("repaired"));
  EXPECT_FALSE(world().log().Contains("is unusable"));
}

TEST_F(ShellTest, RecordFilesAreNamedByKindAndIndex) {
  Start();
  EXPECT_EQ(GameData::RecordPath(world(), JsonName::normal, 0), SaveFile());
  game::SpecialData special;
  special.text1 = {3, 1};
  special.text2 = 9;
  special.st = "x";
  special.fd = 0.25f;
  ASSERT_TRUE(GameData::SaveNormalData(world(), special, JsonName::special, 2));
  EXPECT_TRUE(std::filesystem::exists(DataDir() / "persistent" / "special2.json"));
  // The loader returns an optional, and an empty one never equals a record, so this line also
  // fails if the file could not be read.
  EXPECT_EQ(GameData::LoadNormalData<game::SpecialData>(world(), JsonName::special, 2), special);
  EXPECT_FALSE(GameData::LoadNormalData<game::SpecialData>(world(), JsonName::special, 3).has_value());
  // Pins the exact layout: four spaces per level, one array element per line and no line break at
  // the end.
  EXPECT_EQ(ReadText(DataDir() / "persistent" / "special2.json"),
            "{\n    \"text1\": [\n        3,\n        1\n    ],\n    \"text2\": 9,\n    \"st\": \"x\",\n"
            "    \"fd\": 0.25\n}");
}

TEST_F(ShellTest, TypedPrefsReadWithoutStoringAndSaveWithAFlush) {
  Start();
  // The key has to be absent for the fallbacks below to show, and the checks after them make sure
  // that reading with a fallback did not store it.
  store().DeleteKey("Level");
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, 7), 7);
  EXPECT_FALSE(store().HasKey("Level"));
  // The type of the fallback decides the type that is read, so the same key can be asked for as an
  // int, a float or a string.
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, 1.5f), 1.5f);
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, "none"), "none");
  EXPECT_FALSE(store().HasKey("Level"));

  GameData::SavaPrefs(world(), Prefs::Level, 4);
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, 7), 4);
  // The file is read without a pause or quit in between, so the entry can be there only if saving
  // the pref flushed the store.
  EXPECT_NE(ReadText(PrefsFile()).find("\"Level\": 4"), std::string::npos);
  // Saving under the same key with another type replaces the number, so the key then holds the
  // string alone.
  GameData::SavaPrefs(world(), Prefs::Level, "four");
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, "none"), "four");
  EXPECT_EQ(GameData::GetPrefs(world(), Prefs::Level, 7), 7);  // a string is no int
  EXPECT_NE(ReadText(PrefsFile()).find("\"Level\": \"four\""), std::string::npos);
}

}  // namespace
}  // namespace shell_test
