// The thief test level played through the app's headless runner (`--level ThiefTestLevel`): a
// thief forced with the developer key gets away with its loot, and the next run finds the pile
// without it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/content/thief_templates.h"
#include "game/game_start.h"
#include "tests/scenario/headless_run.h"
#include "tests/support/temp_dir.h"

namespace scenario {
namespace {

using Json = nlohmann::json;

class ThiefRunTest : public ::testing::Test {
 protected:
  ~ThiefRunTest() override { game::ResetAllStatics(); }

  // One run of the app on the shared data folder; the dump it wrote at the end.
  Json Run(const std::string& scriptText) {
    return PlayHeadless(data.path(), std::string(game::kThiefTestLevel), scriptText);
  }

  std::filesystem::path RecordFile() const { return data.path() / "persistent" / "normal0.json"; }
  Json Record() const { return ReadRecord(data.path()); }

  // The first component of that type in the dump.
  static const Json* FindComponent(const Json& objects, const std::string& type) {
    for (const Json& o : objects) {
      for (const Json& c : o["components"]) {
        if (c["type"] == type) return &c;
      }
      if (const Json* found = FindComponent(o["children"], type)) return found;
    }
    return nullptr;
  }

  testing_support::TempDir data;
};

TEST_F(ThiefRunTest, AnEscapedThiefsLootIsNotOnThePileAtTheNextStart) {
  Run("frames 5\n");
  Json record = Record();
  ASSERT_TRUE(record.contains("deskCoin"));
  record["deskCoin"] = Json::array({25, 0});  // a shop that has sold for a while
  std::ofstream(RecordFile()) << record.dump();

  std::ifstream in(std::string(THREADLINE_SCENARIO_SCRIPTS) + "/thief_escape.txt");
  std::stringstream script;
  script << in.rdbuf();
  const Json escaped = Run(script.str());
  EXPECT_EQ(FindComponent(escaped["objects"], "AIThief"), nullptr);  // gone with its loot
  EXPECT_EQ(Record()["deskCoin"], Json::array({15, 0}));

  const Json next = Run("frames 60\n");
  const Json* pile = FindComponent(next["objects"], "MoneyTrigger");
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ((*pile)["onTable"], 15);
  EXPECT_EQ((*pile)["shown"], 15);
}

}  // namespace
}  // namespace scenario
