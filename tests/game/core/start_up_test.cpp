// Start-up of the whole game: what the first launch leaves on disk and on the HUD, the order in
// which the level's save record becomes available, and the run-wide state.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/core/ui_manager.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::M_Main;
using game::NormalData;
using game::Process;

TEST_F(ShellTest, FirstLaunchWritesTheDefaultsAndShowsTheStoredCounts) {
  Start();
  EXPECT_EQ(ReadText(SaveFile()), kDefaultSaveFile);
  EXPECT_TRUE(store().HasKey("Coin"));
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(store().GetInt("Level", -1), 1);
  // Both reads flush the store, so the entries are on disk before the first frame.
  std::string prefs = ReadText(PrefsFile());
  EXPECT_NE(prefs.find("\"Coin\": 0"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"Level\": 1"), std::string::npos) << prefs;

  ASSERT_NE(CoinLabel(), nullptr);
  ASSERT_NE(LevelLabel(), nullptr);
  EXPECT_EQ(CoinLabel()->text, "0");
  EXPECT_EQ(LevelLabel()->text, "Level1");
  ASSERT_NE(M_Main::level.get(), nullptr);
  ASSERT_NE(M_Main::level->insLevel.get(), nullptr);
  EXPECT_EQ(M_Main::level->insLevel->name(), "Level1");
  ASSERT_NE(Process::normalData, nullptr);
  EXPECT_EQ(*Process::normalData, NormalData{});
}

TEST_F(ShellTest, StoredCoinsShowRightAfterStartUp) {
  Start();
  store().SetInt("Coin", 57);
  Restart();
  EXPECT_EQ(CoinLabel()->text, "57");
  EXPECT_EQ(store().GetInt("Coin"), 57);
}

TEST_F(ShellTest, StartUpPublishesTheMainComponentsAndFillsTheRegistry) {
  Start();
  ASSERT_NE(M_Main::main.get(), nullptr);
  EXPECT_EQ(M_Main::ui, M_Main::main->UI_Manager);
  EXPECT_EQ(M_Main::level, M_Main::main->M_Level);
  EXPECT_EQ(M_Main::prefeb, M_Main::main->prefebNeed);
  EXPECT_EQ(game::UI_Manager::CoinText, M_Main::ui->coinText);

  // The pulse finds the icon as child 0 of the coin label's parent.
  engine::Transform* icon = game::UI_Manager::CoinIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->gameObject().name(), "CoinIcon");
  // Child 0 of the HUD is the canvas, whose child 0 carries the UI camera.
  engine::Transform* canvas = M_Main::ui->transform().GetChild(0);
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->GetChild(0), nullptr);
  EXPECT_NE(canvas->GetChild(0)->gameObject().GetComponent<engine::Camera>(), nullptr);

  using game::PrefebNeed;
  EXPECT_EQ(PrefebNeed::buildPFList.size(), 4u);
  EXPECT_GE(PrefebNeed::sprites.size(), 6u);
  EXPECT_GE(PrefebNeed::strings.size(), 5u);
  EXPECT_EQ(PrefebNeed::cSprites.size(), 10u);
  EXPECT_FALSE(PrefebNeed::emjs.empty());
  EXPECT_NE(PrefebNeed::yfmat, nullptr);
  // Every template the registry names can be built.
  for (const std::string& name : {PrefebNeed::money, PrefebNeed::LevelUpEffect}) {
    EXPECT_TRUE(world().templates().Has(name)) << name;
  }
  for (const std::string& name : PrefebNeed::emjs) EXPECT_TRUE(world().templates().Has(name)) << name;

  EXPECT_GE(world().tweens().capacity(), 3000u);
  // Start-up registers its own entry and the developer-key poll; nothing else.
  EXPECT_EQ(M_Main::s_OnInitAllFinish.size(), 1u);
  EXPECT_EQ(M_Main::s_OnApplicationUpdate.size(), 1u);
  EXPECT_TRUE(M_Main::s_OnApplicationLateUpdate.empty());
  EXPECT_TRUE(M_Main::s_OnApplicationFixedUpdate.empty());
  EXPECT_TRUE(M_Main::s_OnApplicationOnGUI.empty());
  EXPECT_TRUE(M_Main::s_OnApplicationOnDrawGizmos.empty());
}

// A station of the level that reads the record when it is created, as the expansion builder does.
class RecordReader final : public engine::Component {
 public:
  static inline std::optional<NormalData> seen;
  static inline int awakes = 0;
  int ExecutionOrder() const override { return -90; }
  void Awake() override {
    ++awakes;
    seen = Process::normalData ? std::optional<NormalData>(*Process::normalData) : std::nullopt;
  }
};

void RegisterReaderLevel(engine::World& world) {
  world.templates().Register("Level1", [](engine::World& w) {
    engine::GameObject* level = w.CreateObject("Level1");
    // Created after the station: the order value, not the creation order, puts the save first.
    w.CreateObject("Builder", &level->transform())->AddComponent<RecordReader>();
    level->AddComponent<Process>();
    return level;
  });
}

TEST_F(ShellTest, TheLevelsStationsSeeTheSavedRecordWhenTheyAreCreated) {
  Start();
  Process::normalData->itemDesk[0] = 0;
  Process::normalData->cusNum = 2;
  world().SetPaused(true);
  RecordReader::seen.reset();
  RecordReader::awakes = 0;
  RegisterReaderLevel(world());
  M_Main::level->OnLevelChange(true);  // the same level again, from the saved file
  ASSERT_EQ(RecordReader::awakes, 1);
  ASSERT_TRUE(RecordReader::seen.has_value());
  EXPECT_EQ(RecordReader::seen->itemDesk[0], 0);
  EXPECT_EQ(RecordReader::seen->cusNum, 2);
}

TEST_F(ShellTest, RunTimeIsGameTimeAndSurvivesALevelChange) {
  Start();
  StepSeconds(1.0f);
  EXPECT_NEAR(M_Main::runTime, 1.0f, 1e-3f);
  world().time().timeScale = 0.0f;
  StepFrames(30);
  EXPECT_NEAR(M_Main::runTime, 1.0f, 1e-3f);
  world().time().timeScale = 1.0f;
  M_Main::level->OnLevelChange(true);
  StepSeconds(0.5f);
  EXPECT_NEAR(M_Main::runTime, 1.5f, 1e-3f);
}

TEST_F(ShellTest, ACorruptStoreFileStartsTheGameCleanly) {
  Start([this](engine::World&) { WriteText(PrefsFile(), "{\"Coin\": 12, \"Level\": [1"); });
  EXPECT_EQ(CoinLabel()->text, "0");
  EXPECT_EQ(LevelLabel()->text, "Level1");
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(store().GetInt("Level", -1), 1);
  EXPECT_TRUE(std::filesystem::exists(DataDir() / "prefs.json.bad"));
  EXPECT_TRUE(world().log().Contains("is unusable"));
  StepSeconds(0.5f);
  PressKey(engine::Key::C);
  EXPECT_EQ(store().GetInt("Coin"), 100);
}

TEST_F(ShellTest, EachStartBeginsFromCleanClassWideState) {
  Start();
  StepSeconds(0.5f);
  M_Main::s_OnApplicationLateUpdate.Add(*M_Main::main, [] {});
  game::UI_Manager::InUI = true;
  Restart();
  EXPECT_NEAR(M_Main::runTime, 0.0f, 1e-6f);
  EXPECT_TRUE(M_Main::s_OnApplicationLateUpdate.empty());
  EXPECT_EQ(M_Main::s_OnApplicationUpdate.size(), 1u);
  EXPECT_EQ(game::PrefebNeed::buildPFList.size(), 4u);
  EXPECT_FALSE(game::UI_Manager::InUI);
}

}  // namespace
}  // namespace shell_test
