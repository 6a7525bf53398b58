// The economy a run is handed: read from its file, and what the shop does with it.
#include "app/economy_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/numbers.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/content/worker_templates.h"
#include "game/core/process.h"
#include "game/core/save_records.h"
#include "game/money/start_coin.h"
#include "game/npc/all_customer.h"
#include "game/unlock/trigger.h"
#include "tests/support/temp_dir.h"

namespace {

using game::Economy;

// Each case pairs a file with a function that makes the same edits on a default Economy. Comparing
// the whole objects proves both that the named values changed and that everything else kept its
// default.
TEST(EconomyFile, ChangesOnlyWhatItNames) {
  struct Case {
    const char* file;
    std::function<void(Economy&)> expected;  // applied to the defaults
  };
  const Case cases[] = {
      {"{}", [](Economy&) {}},
      {R"({"prices": {"itemDesk": [2, 5, 8, 30, 35, 115, 208, 228, 248], "nextLevel": 600}})",
       [](Economy& e) {
         // Array entries match pads by position, so this row replaces all nine itemDesk prices.
         e.prices.itemDesk = {2, 5, 8, 30, 35, 115, 208, 228, 248};
         e.prices.nextLevel = 600;
       }},
      // A short array and a null keep the pads they leave out.
      {R"({"prices": {"spawner": [1, null, 7], "cashierDesk": [0]}})",
       [](Economy& e) {
         // From [1, null, 7], pad 0 costs 1, pad 1 keeps its default and pad 2 costs 7. In the
         // second array 0 is a real price, not a missing one.
         e.prices.spawner[0] = 1;
         e.prices.spawner[2] = 7;
         e.prices.cashierDesk[0] = 0;
       }},
      {R"({"goodPrice": {"i12": 5, "i30": 0}})",
       [](Economy& e) {
         // The slot is not the number in the key: i12 sets slot 2 and i30 sets slot 6.
         e.goodPrice[2] = 5;
         e.goodPrice[6] = 0;
       }},
      {R"({"customers": {"spawnFrames": 10, "max": 12}, "workerSpeed": 6.5, "startMoney": 30})",
       [](Economy& e) {
         e.customerSpawnFrames = 10;
         e.customerMax = 12;
         e.workerSpeed = 6.5f;
         e.startMoney = 30;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    app::EconomyParse parsed = app::ParseEconomy(c.file);
    ASSERT_EQ(parsed.error, "");
    Economy expected;
    c.expected(expected);
    EXPECT_EQ(parsed.economy, expected);
    // Its changes, read back, are the same economy.
    EXPECT_EQ(app::ParseEconomy(app::EconomyChanges(parsed.economy).dump()).economy, expected);
  }
  // Only differences from the defaults are written, so an untouched economy becomes an empty
  // object.
  EXPECT_EQ(app::EconomyChanges(Economy{}).dump(), "{}");
}

TEST(EconomyFile, RejectsBadFilesNamingWhatIsWrong) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // Messages give the full path of the bad value, with array positions counted from 0: in [1, -2]
  // the fault is at itemDesk[1]. Ten itemDesk prices fail because the level has nine such pads.
  // Limits belong to each value: 0 is a valid price but not a valid customers.max, and 5000 is
  // refused as startMoney although prices may reach 1000000.
  const Case cases[] = {
      {"{\"prices\": {", "not JSON"},
      {"[1, 2]", "the economy needs an object"},
      {R"({"price": {}})", "unknown key 'price'"},
      {R"({"prices": {"itemDesks": [1]}})", "unknown key 'prices.itemDesks'"},
      {R"({"prices": {"itemDesk": 5}})", "prices.itemDesk needs an array"},
      {R"({"prices": {"itemDesk": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}})", "the level has 9 itemDesk pads"},
      {R"({"prices": {"itemDesk": [1, -2]}})", "prices.itemDesk[1] needs a whole number from 0 to 1000000, not -2"},
      {R"({"prices": {"worker": ["30"]}})", "prices.worker[0]"},
      {R"({"prices": {"nextLevel": 2.5}})", "prices.nextLevel"},
      {R"({"prices": {"nextLevel": 1e12}})", "prices.nextLevel"},
      {R"({"goodPrice": {"i40": 1}})", "unknown key 'goodPrice.i40'"},
      {R"({"goodPrice": {"i10": true}})", "goodPrice.i10"},
      {R"({"customers": {"max": 0}})", "customers.max"},
      {R"({"customers": {"every": 3}})", "unknown key 'customers.every'"},
      {R"({"customers": {"spawnFrames": -1}})", "customers.spawnFrames"},
      {R"({"workerSpeed": 0})", "workerSpeed"},
      {R"({"workerSpeed": "fast"})", "workerSpeed"},
      {R"({"startMoney": 5000})", "startMoney"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    app::EconomyParse parsed = app::ParseEconomy(c.file);
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    // The message must stay on one line, even for text that is not JSON at all.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    // A failed parse hands back pure defaults. The good 1 in [1, -2], for instance, must not
    // remain in pad 0.
    EXPECT_EQ(parsed.economy, Economy{});
  }
}

// The shop started in a session of its own, on a fresh record, with or without an economy.
class EconomyInPlay : public ::testing::Test {
 protected:
  // Each start plays from a fresh record.
  engine::World& Start(const Economy& economy) {
    // The old session has to be gone before its folder is cleared, so nothing it writes while
    // closing can end up in the next run's fresh record.
    session.reset();
    std::filesystem::remove_all(data.path());
    // remove_all deletes the folder itself as well as its contents, so it has to be made again.
    std::filesystem::create_directories(data.path());
    app::Options options;
    options.headless = true;
    options.dataDir = data.path().string();
    options.economy = economy;
    session.emplace(options);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference.
    EXPECT_TRUE(session->Start());
    Frames(3);
    // The world belongs to the session, so this reference is good only until the next Start.
    return session->world();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->world().Step(app::kScriptedFrameSeconds);
  }
  template <class T>
  std::vector<T*> All() {
    // Nothing is filtered by activity here, so a caller that cares must check for itself, as
    // OfferedPrice does. The pointers are borrowed from the running world.
    std::vector<T*> found;
    for (engine::Transform* root : session->world().roots()) {
      for (T* c : root->gameObject().GetComponentsInChildren<T>(true)) found.push_back(c);
    }
    return found;
  }
  // Returns -1 when no active pad matches. Prices are never below 0, so this cannot be mistaken
  // for a real offer.
  int OfferedPrice(game::TriggerType type, int num) {
    for (game::Trigger* pad : All<game::Trigger>()) {
      if (pad->gameObject().activeInHierarchy() && pad->type == type && pad->typeNum == num) return pad->needNum;
    }
    return -1;
  }
  testing_support::TempDir data;
  std::optional<app::Session> session;
};

TEST_F(EconomyInPlay, TheShopOffersTheEconomysPricesAndStartMoney) {
  Economy changed;
  changed.prices.cashierDesk[0] = 7;
  changed.prices.nextLevel = 300;
  changed.startMoney = 13;
  struct Case {
    const char* name;
    Economy economy;
    int firstPad;
    int startCoins;
  };
  // The default shop asks 4 at its first cashier desk and lays out 10 coins; the changed one asks
  // 7 and lays out 13.
  for (const Case& c : {Case{"defaults", Economy{}, 4, 10}, Case{"changed", changed, 7, 13}}) {
    SCOPED_TRACE(c.name);
    Start(c.economy);
    EXPECT_EQ(OfferedPrice(game::TriggerType::cashierDesk, 0), c.firstPad);
    ASSERT_NE(game::Process::normalData, nullptr);
    EXPECT_EQ(*game::Process::normalData, game::NormalData(c.economy.prices));
    const auto heaps = All<game::StartCoin>();
    ASSERT_EQ(heaps.size(), 1u);
    // The heap holds one child object per coin, so its child count is the start money.
    EXPECT_EQ(heaps[0]->transform().childCount(), c.startCoins);
  }
  // Without an economy the record is the one the game has always started with.
  EXPECT_EQ(game::NormalData(Economy{}.prices), game::NormalData{});
  // The literal prices pin the defaults themselves. The comparison above would still pass if both
  // sides changed together.
  EXPECT_EQ(game::NormalData{}.itemDesk, (std::vector<int>{3, 10, 15, 60, 70, 230, 415, 455, 495}));
  EXPECT_EQ(game::NormalData{}.nextLevel, 1200);
}

TEST_F(EconomyInPlay, CustomersComeAtTheEconomysPaceAndNumber) {
  struct Case {
    int spawnFrames;
    int max;
    int stepCount;    // what the unlock steps allow
    int atOnce;       // what the shop lets in
  };
  // Every row fits stepCount * max / 6, with a floor of 1. A step count of 4 with max 3 gives 2,
  // and 2 with max 12 gives 4. The last row works out at a third of a customer, yet one is still
  // let in.
  for (const Case& c : {Case{40, 6, 2, 2}, Case{5, 6, 4, 4}, Case{5, 3, 4, 2}, Case{5, 12, 2, 4}, Case{5, 1, 2, 1}}) {
    SCOPED_TRACE(std::to_string(c.spawnFrames) + " frames, max " + std::to_string(c.max));
    Economy economy;
    economy.customerSpawnFrames = c.spawnFrames;
    economy.customerMax = c.max;
    Start(economy);
    const auto spawners = All<game::AllCustomer>();
    ASSERT_EQ(spawners.size(), 1u);
    game::AllCustomer& spawner = *spawners[0];
    ASSERT_EQ(spawner.cusNum(), 0);
    // Sets the allowance directly instead of playing through the unlocks. The wait is measured
    // from here: the three frames Start has already run do not shorten it.
    game::Process::normalData->cusNum = c.stepCount;
    EXPECT_EQ(spawner.maxNum(), c.atOnce);
    int frames = 0;
    // The cap of 200 frames, well above the longest expected wait of 41, ends the loop if no
    // customer ever comes.
    while (spawner.cusNum() == 0 && frames < 200) {
      Frames(1);
      ++frames;
    }
    // The customer appears on the frame after the full wait, so 40 gives 41 and 5 gives 6.
    EXPECT_EQ(frames, c.spawnFrames + 1);
  }
}

TEST_F(EconomyInPlay, AHiredWorkerWalksAtTheEconomysSpeed) {
  // The default speed alone could not show that the setting is used, so a second, different speed
  // is tried.
  for (float speed : {Economy::kWorkerSpeed, 7.0f}) {
    SCOPED_TRACE(speed);
    Economy economy;
    economy.workerSpeed = speed;
    engine::World& world = Start(economy);
    engine::GameObject* worker = world.Instantiate(std::string(game::kShelfWorkerTemplate));
    ASSERT_NE(worker, nullptr);
    // The speed is read after two frames, which gives the new worker time to start up and set its
    // agent.
    Frames(2);
    const auto* agent = worker->GetComponent<engine::NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, speed);  // level 0: no upgrade bought
  }
}

}  // namespace
