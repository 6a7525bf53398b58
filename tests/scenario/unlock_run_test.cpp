// The unlock test level played through the app's headless runner (`--level UnlockLevel1`):
// a payment cut short by quitting keeps its remaining price across the restart.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/content/unlock_test_level.h"
#include "game/core/save_records.h"
#include "game/game_start.h"
#include "tests/scenario/headless_run.h"
#include "tests/support/temp_dir.h"

namespace scenario {
namespace {

using Json = nlohmann::json;

class UnlockRunTest : public ::testing::Test {
 protected:
  ~UnlockRunTest() override { game::ResetAllStatics(); }

  // One run of the app on the shared data folder; the dump it wrote at the end.
  Json Run(const std::string& scriptText) {
    return PlayHeadless(data.path(), std::string(game::kUnlockLevelPrefix) + "1", scriptText);
  }

  Json Record() const { return ReadRecord(data.path()); }

  // The first started pad of that kind and number in the dump.
  static const Json* FindPad(const Json& objects, const std::string& kind, int num) {
    for (const Json& o : objects) {
      for (const Json& c : o["components"]) {
        if (c["type"] == "Trigger" && c["started"] == true && c["triggerType"] == kind && c["typeNum"] == num) {
          return &c;
        }
      }
      if (const Json* found = FindPad(o["children"], kind, num)) return found;
    }
    return nullptr;
  }

  testing_support::TempDir data;
};

TEST_F(UnlockRunTest, AQuitMidPaymentKeepsTheRemainingPriceAfterARestart) {
  std::ifstream in(std::string(THREADLINE_SCENARIO_SCRIPTS) + "/pay_first_pad.txt");
  std::stringstream script;
  script << in.rdbuf();
  Run(script.str());
  const int price = game::NormalData().cashierDesk[0];
  const int left = Record()["cashierDesk"][0].get<int>();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, price);

  const Json dump = Run("frames 30\n");
  const Json* pad = FindPad(dump["objects"], "cashierDesk", 0);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ((*pad)["needNum"], left);
  EXPECT_EQ((*pad)["unlock"], false);
  EXPECT_EQ(Record()["cashierDesk"][0], left);
}

}  // namespace
}  // namespace scenario
