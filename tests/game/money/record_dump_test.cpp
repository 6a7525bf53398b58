/*
 * Checks that a scene dump contains the whole save record, by changing a few fields, dumping the
 * world to JSON and comparing the Process entry with the record. The member names must match
 * exactly, so a field added to the dumped record also has to be added to the expected list.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_dump.h"
#include "game/core/process.h"
#include "tests/game/money/money_fixture.h"

namespace money_test {
namespace {

using Json = nlohmann::json;

// Tools and scenario scripts read the shop's state (the piles' counts, every price) from --dump.
TEST_F(MoneyTest, SceneDumpShowsTheWholeRecord) {
  // The record is static, but the dump walks objects, so a component has to be present for it to
  // appear.
  world.CreateObject("Level")->AddComponent<game::Process>();
  game::NormalData& record = *game::Process::normalData;
  record.deskCoin = {12, 3};
  record.cashierDesk[0] = 0;
  record.itemUnlock = 1.5f;
  record.workerLevel3.back() = 7;

  const Json dump = Json::parse(engine::DumpScene(world));
  // Points into `dump`, which must outlive it. It stays null if no component matches, and the
  // assertion then stops the test before it is dereferenced.
  const Json* process = nullptr;
  for (const Json& root : dump["objects"]) {
    for (const Json& component : root["components"]) {
      if (component["type"] == "Process") process = &component;
    }
  }
  ASSERT_NE(process, nullptr);

  std::vector<std::string> members;
  for (auto it = process->begin(); it != process->end(); ++it) {
    // These two keys describe the component and are not part of the record.
    if (it.key() != "type" && it.key() != "enabled") members.push_back(it.key());
  }
  std::sort(members.begin(), members.end());
  std::vector<std::string> expected{"coin",        "cusNum",       "deskCoin",     "itemUnlock", "thiefNum",
                                    "cashierDesk", "itemDesk",     "spawner",      "makerDesk",  "playerLevel",
                                    "worker",      "workerLevel1", "workerLevel3", "nextLevel"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(members, expected);

  EXPECT_EQ((*process)["deskCoin"], Json::array({12, 3}));
  // The 540 is an untouched default beside the changed entry, so the whole list is dumped and not
  // just the changes.
  EXPECT_EQ((*process)["cashierDesk"], Json::array({0, 540}));
  EXPECT_EQ((*process)["itemDesk"], Json(record.itemDesk));
  EXPECT_EQ((*process)["workerLevel3"], Json::array({180, 200, 220, 240, 260, 7}));
  EXPECT_EQ((*process)["itemUnlock"], 1.5);
  EXPECT_EQ((*process)["nextLevel"], 1200);
  EXPECT_EQ((*process)["coin"], 10);
}

}  // namespace
}  // namespace money_test
