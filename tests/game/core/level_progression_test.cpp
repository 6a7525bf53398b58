// Level numbers, template numbers, level changes and the replay after the last pad.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/core/sound_manager.h"
#include "game/core/vibrator_manager.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::M_Coin;
using game::M_Level;
using game::M_Main;
using game::NormalData;
using game::Process;

// A level up to teach names its own template; later ones cycle through the loop templates that
// follow. Level 7 with teach 2 and loop 3 is the fifth level after the tutorials, one full loop
// and one more, so template 4. The INT_MAX rows catch arithmetic that overflows, such as adding 1
// to teach before comparing.
TEST(LoadCount, TutorialTemplatesFirstThenALoop) {
  const struct {
    int level, teach, loop, expected;
  } cases[] = {
      // The game's counts: every level uses template 1.
      {1, 0, 1, 1},
      {2, 0, 1, 1},
      {7, 0, 1, 1},
      // Two tutorial templates, then a loop over templates 3 to 5.
      {1, 2, 3, 1},
      {2, 2, 3, 2},
      {3, 2, 3, 3},
      {5, 2, 3, 5},
      {6, 2, 3, 3},
      {7, 2, 3, 4},
      {8, 2, 3, 5},
      {9, 2, 3, 3},
      // Out-of-range inputs still name a template that exists.
      {0, 0, 1, 1},
      {-4, 2, 3, 1},
      {6, 0, 0, 1},
      {6, -2, 2, 2},
      {INT_MAX, 2, 3, 4},
      {INT_MAX, INT_MAX, 1, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", teach " + std::to_string(c.teach) + ", loop " +
                 std::to_string(c.loop));
    EXPECT_EQ(M_Level::LoadCount(c.level, c.teach, c.loop), c.expected);
  }
}

TEST(LoadCount, InitCountKeepsTheLoopAtLeastOne) {
  // A negative tutorial count becomes 0 and a loop of 0 becomes 1, since a cycle over no templates
  // has no answer.
  M_Level::InitCount(-1, 0);
  EXPECT_EQ(M_Level::teachCount, 0);
  EXPECT_EQ(M_Level::loopCount, 1);
  M_Level::InitCount(2, 3);
  EXPECT_EQ(M_Level::teachCount, 2);
  EXPECT_EQ(M_Level::loopCount, 3);
  // The counts are static and outlive this test. With 2 and 3 left in place, level 7 would ask for
  // template 4 instead of 1.
  M_Level::ResetStatics();
}

TEST_F(ShellTest, StoredLevelNumbersAllLoadTheOnlyTemplate) {
  const struct {
    int stored;
    const char* label;
  } cases[] = {{1, "Level1"}, {2, "Level2"}, {7, "Level7"}, {0, "Level1"}, {-5, "Level1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // This first start is there to give a store to write to; the restart is what builds a level
    // from the stored number.
    Start();
    store().SetInt("Level", c.stored);
    Restart();
    EXPECT_EQ(LevelLabel()->text, c.label);
    ASSERT_NE(M_Main::level->insLevel.get(), nullptr);
    // The object carries the template's name, not the level's: stored level 7 shows "Level7" on
    // the label but is built from "Level1".
    EXPECT_EQ(M_Main::level->insLevel->name(), "Level1");
    EXPECT_FALSE(world().log().Contains("No template"));
  }
}

TEST_F(ShellTest, LevelChangeHidesTheOldLevelAtOnceAndDestroysItTenSecondsLater) {
  Start();
  store().SetInt("Level", 4);
  Restart();
  EXPECT_EQ(LevelLabel()->text, "Level4");
  // A Ref rather than a plain pointer, because it turns false once the object is destroyed and can
  // still be tested then.
  engine::Ref<engine::GameObject> old = M_Main::level->insLevel;
  // Passing false here moves the level number on by one, 4 to 5, in the store and on the label.
  M_Main::level->OnLevelChange(false);
  EXPECT_EQ(store().GetInt("Level"), 5);
  EXPECT_EQ(LevelLabel()->text, "Level5");
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->activeSelf());
  engine::GameObject* current = M_Main::level->insLevel.get();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current, old.get());
  EXPECT_TRUE(current->activeInHierarchy());
  // The two steps bracket the delay: still alive at 9.9 s, gone at 10.1 s.
  StepSeconds(9.9f);
  EXPECT_TRUE(old);
  StepSeconds(0.2f);
  EXPECT_FALSE(old);
  EXPECT_TRUE(M_Main::level->insLevel);
}

// A station that notes the record it finds when it is created (the expansion builder's order).
class RecordProbe final : public engine::Component {
 public:
  // Static, because the probes are made inside the template and go with their level, while the
  // test reads the notes afterwards. The fixture clears them before each test.
  static inline std::vector<NormalData> seen;
  // This has to come after the save component's order, since Awake reads the record and fails the
  // test if there is none yet.
  int ExecutionOrder() const override { return -90; }
  void Awake() override {
    ASSERT_NE(Process::normalData, nullptr);
    seen.push_back(*Process::normalData);
  }
};

// Wakes before the level's save component and notes whether a save file is on disk then.
class DiskProbe final : public engine::Component {
 public:
  static inline std::vector<bool> sawFile;
  int ExecutionOrder() const override { return -100; }
  void Awake() override {
    sawFile.push_back(std::filesystem::exists(game::GameData::RecordPath(world(), game::JsonName::normal, 0)));
  }
};

class ReplayTest : public ShellTest {
 protected:
  void SetUp() override {
    Start();
    RecordProbe::seen.clear();
    DiskProbe::sawFile.clear();
    // Registered after Start, so the running level is the game's own and the next one built is
    // this small stand-alone level. One level change then leaves exactly one note in each probe.
    world().templates().Register("Level1", [](engine::World& w) {
      engine::GameObject* level = w.CreateObject("Level1");
      level->AddComponent<Process>();
      level->AddComponent<DiskProbe>();
      w.CreateObject("Builder", &level->transform())->AddComponent<RecordProbe>();
      return level;
    });
    StepSeconds(1.0f);  // analytics start-up has run
    // Progress of a level well under way, partly saved and partly only in memory.
    M_Coin::GetCoin(world(), 250);
    store().SetInt("StartMoney0", 0);
    store().SetInt("first3", 12);
    game::VibratorManager::SetVibratorEnable(world(), false);
    game::SoundManager::SetSoundEnable(world(), false);
    Process::normalData->itemDesk[0] = 0;
    // Pausing saves the record with itemDesk[0] at 0. The change to cusNum below stays in memory,
    // so a late write of the old record could be told from the file.
    world().SetPaused(true);
    Process::normalData->cusNum = 4;  // changed after the last save
    WriteText(DataDir() / "persistent" / "special0.json", "{}");
    // One folder deeper than the others, to show that the wipe goes into subfolders.
    WriteText(DataDir() / "persistent" / "old" / "normal1.json", "{}");
  }
};

TEST_F(ReplayTest, KeepsTheLevelNumberAndThePlayersSettingsAndWipesTheRest) {
  store().SetInt("Level", 3);
  M_Level::NextLevel(world());
  EXPECT_EQ(store().GetInt("Level"), 3);
  // The fallback of -1 tells a stored 0 from a missing key: a wiped setting would read as -1 here.
  EXPECT_EQ(store().GetInt("VibratorEnable", -1), 0);
  EXPECT_EQ(store().GetInt("SoundEnable", -1), 0);
  EXPECT_EQ(store().GetInt("AnalyticsFirstLaunch", -1), 1);
  EXPECT_FALSE(store().HasKey("StartMoney0"));
  EXPECT_FALSE(store().HasKey("first3"));
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(CoinLabel()->text, "0");
  EXPECT_EQ(LevelLabel()->text, "Level3");
}

TEST_F(ReplayTest, DeletesTheSaveFilesWithTheirLogLinesAndNothingElse) {
  const std::filesystem::path folder = DataDir() / "persistent";
  WriteText(folder / "normal0.json.bad", "{");
  WriteText(folder / "notes.txt", "mine");
  WriteText(folder / "normal0.json.orig", "{}");
  M_Level::NextLevel(world());
  EXPECT_EQ(CountLines(world().log(), "2"), 1);
  for (const char* name : {"normal0.json", "special0.json"}) {
    EXPECT_EQ(CountLines(world().log(), std::string(name) + " has been deleted"), 1) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "special0.json"));
  // Set-aside copies, files the game never wrote and subfolders stay.
  for (const char* kept : {"normal0.json.bad", "notes.txt", "normal0.json.orig", "old/normal1.json"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
    EXPECT_EQ(world().log().Count(std::filesystem::path(kept).filename().string() + " has been deleted"), 0u) << kept;
  }
  EXPECT_TRUE(std::filesystem::exists(PrefsFile()));  // the store lives outside that folder
}

TEST_F(ReplayTest, TheNewLevelStartsFromTheDefaultsInMemoryAndOnDisk) {
  engine::Ref<engine::GameObject> old = M_Main::level->insLevel;
  M_Level::NextLevel(world());
  // Hiding the old level did not write its record back after the files had gone.
  EXPECT_EQ(DiskProbe::sawFile, std::vector<bool>{false});
  // The stations of the new level were created with the default record.
  ASSERT_EQ(RecordProbe::seen.size(), 1u);
  EXPECT_EQ(RecordProbe::seen[0], NormalData{});
  EXPECT_EQ(*Process::normalData, NormalData{});
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
  EXPECT_FALSE(old->activeSelf());
  // Later save events write the new record, not the old one.
  Process::normalData->spawner[0] = 1;
  // The old level is hidden but not yet destroyed at this point, so its save component could still
  // answer a save event with the old record.
  world().SetPaused(true);
  NormalData expected;
  expected.spawner[0] = 1;
  EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(expected));
  // This passes the old level's ten seconds, so its destruction comes before the restart reads the
  // file. Had it written its record on the way out, cusNum would come back as 4.
  StepSeconds(10.5f);
  EXPECT_FALSE(old);
  Restart();
  EXPECT_EQ(*Process::normalData, expected);
}

TEST_F(ReplayTest, ASaveFileThatSurvivesTheDeleteIsNotWhatTheNewLevelUses) {
  // What the replay leaves when a file could not be deleted: the request for a fresh record and
  // the old file still there.
  std::string oldFile = ReadText(SaveFile());
  // If the old file already held the defaults, the comparison at the end would prove nothing.
  ASSERT_NE(oldFile, kDefaultSaveFile);
  Process::startFromDefaults = true;
  // Called directly instead of through NextLevel, which would delete the file that this test needs
  // to survive.
  M_Main::level->OnLevelChange(true);
  ASSERT_EQ(RecordProbe::seen.size(), 1u);
  EXPECT_EQ(RecordProbe::seen[0], NormalData{});
  // The request is used up by one level. If it stayed set, later loads would ignore the player's
  // saved progress.
  EXPECT_FALSE(Process::startFromDefaults);
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);  // overwritten with the fresh record
}

TEST_F(ReplayTest, RunWideStateLivesOn) {
  StepSeconds(0.5f);
  const float runTime = M_Main::runTime;
  const std::size_t hooks = M_Main::s_OnApplicationUpdate.size();
  const std::size_t sprites = game::PrefebNeed::sprites.size();
  M_Level::NextLevel(world());
  EXPECT_FLOAT_EQ(M_Main::runTime, runTime);
  // A replay must not register the application hooks a second time; a doubled developer-key hook
  // would give 200 coins for the key press below, not 100.
  EXPECT_EQ(M_Main::s_OnApplicationUpdate.size(), hooks);
  EXPECT_EQ(game::PrefebNeed::buildPFList.size(), 4u);
  EXPECT_EQ(game::PrefebNeed::sprites.size(), sprites);
  EXPECT_TRUE(game::VibratorManager::_isGotEnableState);
  EXPECT_FALSE(game::VibratorManager::VibratorEnable(world()));
  StepSeconds(0.5f);
  EXPECT_GT(M_Main::runTime, runTime);
  PressKey(engine::Key::C);  // the developer-key hook still runs
  EXPECT_EQ(store().GetInt("Coin"), 100);
}

TEST(RecordFileName, NamesAKindAnIndexAndJson) {
  const struct {
    const char* name;
    bool record;
  } cases[] = {{"normal0.json", true},      {"special12.json", true}, {"normal.json", false},
               {"normal0.json.bad", false}, {"normal0.jsonx", false}, {"Normal0.json", false},
               {"normal-1.json", false},    {"prefs.json", false},    {".normal0.json.Ab12Cd", false}};
  for (const auto& c : cases) EXPECT_EQ(M_Level::IsRecordFileName(c.name), c.record) << c.name;
}

// The replay at a moment its save cannot reach the disk: the old store and record stay on disk as
// they were, together, and one line says why.
TEST_F(ShellTest, AReplayWithAnUnreadableRecordDeletesNothing) {
  const std::string prefs = R"({"Coin": 200, "Level": 1})";
  WriteText(PrefsFile(), prefs);
  std::filesystem::create_directories(SaveFile().parent_path());
  ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0600), 0);
  Start();
  ASSERT_TRUE(world().log().Contains("leaving it as it is"));
  ASSERT_TRUE(world().log().Contains("saving nothing this run"));
  M_Level::NextLevel(world());
  EXPECT_EQ(world().log().Count("Level replay:"), 1u);
  EXPECT_EQ(CoinLabel()->text, "0");  // the replay still plays
  StepSeconds(Process::kAutosaveSeconds * 2.0f);
  world().SetPaused(true);
  Stop();
  EXPECT_TRUE(std::filesystem::is_fifo(SaveFile()));
  EXPECT_EQ(ReadText(PrefsFile()), prefs);
}

TEST_F(ShellTest, AReplayOnAFullDiskKeepsTheOldProgressUntilASaveSucceeds) {
  Start();
  M_Coin::GetCoin(world(), 300);
  Process::normalData->itemDesk[0] = 0;
  world().SetPaused(true);
  world().SetPaused(false);
  const std::string prefs = ReadText(PrefsFile());
  const std::string record = ReadText(SaveFile());
  ASSERT_NE(record, kDefaultSaveFile);

  // A file size limit fails every write as a full disk does (EFBIG for ENOSPC); deleting still works.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  rlimit low = limit;
  low.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &low);
  M_Level::NextLevel(world());
  StepSeconds(Process::kAutosaveSeconds * 2.0f);
  const std::string prefsDuring = ReadText(PrefsFile());
  const bool recordDuring = std::filesystem::exists(SaveFile());
  const std::string recordTextDuring = recordDuring ? ReadText(SaveFile()) : "";
  ::setrlimit(RLIMIT_FSIZE, &limit);

  EXPECT_EQ(prefsDuring, prefs);
  ASSERT_TRUE(recordDuring);
  EXPECT_EQ(recordTextDuring, record);
  EXPECT_EQ(world().log().Count("Level replay:"), 1u);
  // The disk is back: the next autosave writes the replayed level over both.
  StepSeconds(Process::kAutosaveSeconds + 0.1f);
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
  Restart();
  EXPECT_EQ(*Process::normalData, NormalData{});
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
}

TEST_F(ShellTest, ClearingTheFolderLogsFilesItCannotDeleteAndGoesOn) {
  Start();
  const std::filesystem::path folder = DataDir() / "persistent";
  WriteText(folder / "a.json", "1");
  WriteText(folder / "special3.json", "2");
  WriteText(folder / "normal.json", "3");
  WriteText(folder / "sub" / "normal2.json", "4");
  engine::Log log;
  log.SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  std::set<std::string> attempted;
  M_Level::ClearFolder(folder, log, [&](const std::filesystem::path& file, std::error_code& ec) {
    attempted.insert(file.filename().string());
    if (file.filename() == "special3.json") {
      ec = std::make_error_code(std::errc::permission_denied);
      return false;
    }
    return std::filesystem::remove(file, ec);
  });
  EXPECT_EQ(attempted, (std::set<std::string>{"normal0.json", "special3.json"}));
  EXPECT_EQ(CountLines(log, "2"), 1);
  EXPECT_EQ(CountLines(log, "normal0.json has been deleted"), 1);
  EXPECT_EQ(CountLines(log, "special3.json has been deleted"), 0);
  EXPECT_TRUE(log.Contains("Could not delete special3.json"));
  EXPECT_TRUE(std::filesystem::exists(folder / "special3.json"));
  for (const char* kept : {"a.json", "normal.json", "sub/normal2.json"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
  }

  // A missing folder is nothing to clear.
  engine::Log quiet;
  M_Level::ClearFolder(DataDir() / "nowhere", quiet, [](const std::filesystem::path&, std::error_code&) {
    ADD_FAILURE() << "nothing to delete";
    return false;
  });
  EXPECT_TRUE(quiet.Lines().empty());
}

}  // namespace
}  // namespace shell_test
