// The scripts in tests/scenario/scripts, run by the app's own headless runner, checked in the dump
// the app writes at the end.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "game/content/production_test_level.h"
#include "game/game_start.h"
#include "game/player/player_move.h"
#include "tests/scenario/headless_run.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using Json = nlohmann::json;

std::filesystem::path ScriptFile(const std::string& name) {
  return std::filesystem::path(THREADLINE_SCENARIO_SCRIPTS) / name;
}

// The first object named `name`, depth first.
const Json* FindObject(const Json& objects, const std::string& name) {
  for (const Json& o : objects) {
    if (o["name"] == name) return &o;
    if (const Json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

const Json* FindComponent(const Json& object, const std::string& type) {
  for (const Json& c : object["components"]) {
    if (c["type"] == type) return &c;
  }
  return nullptr;
}

class ScriptRunTest : public ::testing::Test {
 protected:
  ~ScriptRunTest() override { game::ResetAllStatics(); }

  // Runs the script headless on a fresh data folder; the dump of its end, or null on a failure. The
  // walks are measured on the production test level.
  Json Run(const std::string& script, const std::string& level = std::string(game::kProductionTestLevel)) {
    std::ifstream in(ScriptFile(script));
    EXPECT_TRUE(in) << ScriptFile(script);
    std::stringstream text;
    text << in.rdbuf();
    return PlayHeadless(data.path(), level, text.str());
  }

  testing_support::TempDir data;
};

TEST_F(ScriptRunTest, WalkRightMovesThePlayerAlongXByTheStickDistance) {
  const Json dump = Run("walk_right.txt");
  ASSERT_TRUE(dump.contains("objects"));
  const Json* root = FindObject(dump["objects"], "PlayerRoot");
  ASSERT_NE(root, nullptr);
  // Two seconds of 0.02 s steps: the first at full deflection (the knob on the rim), the others
  // at 0.9 (the base trailing the thumb), each a full step of 0.24 world units.
  constexpr int kSteps = 100;
  const float expected = game::PlayerMove::kMoveSpeed * (1.0f + 0.9f * (kSteps - 1));
  const auto& at = (*root)["position"];
  EXPECT_NEAR(at[0].get<float>() - game::test_level::kPlayerAt.x, expected, 0.25f);  // one step at most
  EXPECT_NEAR(at[2].get<float>(), game::test_level::kPlayerAt.z, 1e-4f);
  EXPECT_EQ((*FindComponent(*root, "PlayerMove"))["move"], false);
}

// The same walk with fingers: the first finger drives the stick (as the mouse a phone reports for
// it), and a second finger landing and moving meanwhile changes nothing.
TEST_F(ScriptRunTest, FirstFingerOfATouchDragWalksAsThePointerDoes) {
  const Json byPointer = Run("walk_right.txt");
  const Json byFingers = Run("walk_touch_right.txt");
  const Json* pointerRoot = FindObject(byPointer["objects"], "PlayerRoot");
  const Json* fingerRoot = FindObject(byFingers["objects"], "PlayerRoot");
  ASSERT_NE(pointerRoot, nullptr);
  ASSERT_NE(fingerRoot, nullptr);
  const auto& expected = (*pointerRoot)["position"];
  const auto& at = (*fingerRoot)["position"];
  EXPECT_GT(at[0].get<float>() - game::test_level::kPlayerAt.x, 10.0f);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis].get<float>(), expected[axis].get<float>(), 1e-4f) << axis;
  EXPECT_EQ((*FindComponent(*fingerRoot, "PlayerMove"))["move"], false);
}

TEST_F(ScriptRunTest, WalkChainLeavesTheShelfHoldingYarnInItsDisplayedLook) {
  const Json dump = Run("walk_chain.txt");
  ASSERT_TRUE(dump.contains("objects"));
  const Json* shelf = FindObject(dump["objects"], "Shelf");
  ASSERT_NE(shelf, nullptr);
  const Json* putDown = FindComponent(*shelf, "PutDown");
  ASSERT_NE(putDown, nullptr);
  EXPECT_EQ((*putDown)["finType"], "i11");
  EXPECT_EQ((*putDown)["count"].get<int>(), 4);  // the whole stack of four
  int shelved = 0;
  for (const Json& slot : (*shelf)["children"]) {
    for (const Json& item : slot["children"]) {
      const Json* control = FindComponent(item, "ItemControl");
      ASSERT_NE(control, nullptr);
      EXPECT_EQ((*control)["itemType"], "i11");
      EXPECT_EQ((*control)["displayed"], true);
      ++shelved;
    }
  }
  EXPECT_EQ(shelved, (*putDown)["count"].get<int>());
}

// Wool to yarn to the shelf, customers served at the desk, their money on the pile and part of it
// collected: the wallet ends above anything the level's start money could give, and what is left
// on the pile is what the record saves.
TEST_F(ScriptRunTest, SaleRoadTurnsTheCustomersMoneyIntoCoins) {
  const Json dump = Run("sale_road.txt", "SaleTestLevel");
  ASSERT_TRUE(dump.contains("objects"));
  std::ifstream prefs(data.path() / "prefs.json");
  ASSERT_TRUE(prefs);
  const Json store = Json::parse(prefs);
  const Json* startMoney = FindObject(dump["objects"], "StartMoney");
  ASSERT_NE(startMoney, nullptr);
  const int startCoins = static_cast<int>((*startMoney)["children"].size());
  ASSERT_GT(startCoins, 0);
  EXPECT_GT(store.value("Coin", 0), startCoins) << "more coins than the start money holds";

  const Json* spawner = FindObject(dump["objects"], "AllCustomer");
  ASSERT_NE(spawner, nullptr);
  const Json& customers = *FindComponent(*spawner, "AllCustomer");
  // Each customer served leaves, and a new one comes in its place.
  EXPECT_GT(customers["historyNum"].get<int>(), customers["cusNum"].get<int>()) << "no customer was served";

  const Json* pile = FindObject(dump["objects"], "MoneyPile");
  ASSERT_NE(pile, nullptr);
  const int onTable = (*FindComponent(*pile, "MoneyTrigger"))["onTable"].get<int>();
  EXPECT_GT(onTable, 0) << "the walk across the pile leaves some of it";
  const Json* level = FindObject(dump["objects"], "SaleTestLevel");
  ASSERT_NE(level, nullptr);
  const Json* process = FindComponent(*level, "Process");
  ASSERT_NE(process, nullptr);
  EXPECT_EQ((*process)["deskCoin"][0].get<int>(), onTable);
}

TEST_F(ScriptRunTest, LevelFlagLoadsTheNamedTemplateAndRefusesAnUnknownOne) {
  app::Options options;
  options.headless = true;
  options.dataDir = data.path().string();
  options.dumpFile = (data.path() / "dump.json").string();
  options.frames = 120;
  options.level = "SaleTestLevel";
  ASSERT_EQ(app::RunHeadless(options, {}), 0);
  std::ifstream in(options.dumpFile);
  const Json dump = Json::parse(in);
  EXPECT_NE(FindObject(dump["objects"], "SaleTestLevel"), nullptr);
  EXPECT_EQ(FindObject(dump["objects"], "Level1"), nullptr);
  const Json* spawner = FindObject(dump["objects"], "AllCustomer");
  ASSERT_NE(spawner, nullptr);
  EXPECT_GT((*FindComponent(*spawner, "AllCustomer"))["cusNum"].get<int>(), 0) << "customers come in two seconds";

  // A name that names no level is a wrong argument; however long, it is echoed cut to 200 bytes.
  const std::string prefix = "threadline: there is no level template '";
  for (const std::string& name : {std::string("NoSuchLevel"), std::string(10'000, 'L')}) {
    game::ResetAllStatics();
    options.level = name;
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunHeadless(options, {}), app::kExitBadInput);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::size_t at = err.find(prefix);
    ASSERT_NE(at, std::string::npos) << err;
    const std::size_t end = err.find("'\n", at + prefix.size());
    ASSERT_NE(end, std::string::npos);
    const std::string echoed = err.substr(at + prefix.size(), end - at - prefix.size());
    EXPECT_LE(echoed.size(), 200u);
    EXPECT_EQ(echoed.rfind(name.substr(0, 11), 0), 0u) << echoed;
  }
}

}  // namespace
}  // namespace scenario
