// The autoplayer playing real levels through the input queue: it stands still with the stick
// released on a pad it pays, an autoplayed run buys a level's first pads and reports them, and it
// plays on through as many level replays as it is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/autoplay/autoplay_run.h"
#include "app/autoplay/scene_scan.h"
#include "app/autoplay/shop_view.h"
#include "app/headless_runner.h"
#include "app/numbers.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "game/content/unlock_test_level.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/core/save_records.h"
#include "game/game_start.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/money/start_coin.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_thief.h"
#include "game/npc/ai_worker.h"
#include "game/npc/cashier_desk.h"
#include "game/player/player_move.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/only_put.h"
#include "game/production/only_take.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "game/production/trash.h"
#include "game/unlock/trigger.h"
#include "game/unlock/trigger_type.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

class AutoplayPlay : public ::testing::Test {
 protected:
  ~AutoplayPlay() override { game::ResetAllStatics(); }

  // A fresh record with `coins` in the wallet, on the unlock test level: every pad, no customers.
  app::Options Options(int coins, double limitSeconds) {
    std::ofstream(data.path() / "prefs.json") << "{\"Coin\": " << coins << ", \"Level\": 1}\n";
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = data.path().string();
    options.level = std::string(game::kUnlockTestLevel);
    options.autoplayLimit = limitSeconds;
    return options;
  }

  testing_support::TempDir data;
};

TEST_F(AutoplayPlay, StandsOnThePadItPaysWithTheStickReleased) {
  const app::Options options = Options(10, 20.0);
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::World& world = session.world();
  // Standing: no move over the last two frames (a frame may run no physics step at all).
  int standingOnPad = 0, heldStanding = 0, framesHeld = 0;
  app::autoplay::SceneScanner scanner;
  engine::vec3 before[2] = {engine::vec3(1e9f), engine::vec3(1e9f)};
  const app::autoplay::PacingReport report = app::autoplay::RunAutoplay(session, options, -1, [&] {
    world.Step(app::kScriptedFrameSeconds);
    const engine::vec3 at = game::PlayerMove::playerMove->transform().position();
    const bool standing = glm::distance(at, before[0]) < 1e-4f && glm::distance(before[0], before[1]) < 1e-4f;
    before[1] = before[0];
    before[0] = at;
    // A press moves the character from its third frame on (the stick is read after the steps).
    framesHeld = world.input().GetMouseButton(0) ? framesHeld + 1 : 0;
    if (standing && framesHeld > 2) ++heldStanding;
    const app::autoplay::SceneScan scan = scanner.Scan(world);
    for (game::Trigger* pad : scan.pads) {
      if (pad->unlock || pad->needNum <= 0 || !app::autoplay::Area::Of(pad->gameObject()).Contains(at)) continue;
      if (standing) ++standingOnPad;
    }
    return true;
  });
  ASSERT_FALSE(report.pads.empty());
  EXPECT_EQ(report.pads[0].type, game::TriggerType::cashierDesk);
  EXPECT_TRUE(report.pads[0].paid) << "the first pad costs 4 of the 10 coins";
  EXPECT_GT(standingOnPad, 60) << "paying takes a while";
  EXPECT_EQ(heldStanding, 0) << "the thumb never rests on the stick while the player stands";
  EXPECT_LT(game::M_Coin::Coin(world), 10);
}

TEST_F(AutoplayPlay, AnAutoplayedRunBuysTheFirstPadsAndReportsWhenEachWasOfferedAndPaid) {
  app::Options options = Options(40, 90.0);
  options.reportFile = (data.path() / "pacing.json").string();
  ASSERT_EQ(app::RunHeadless(options, {}), 0);

  std::ifstream in(options.reportFile);
  ASSERT_TRUE(in);
  const Json report = Json::parse(in);
  EXPECT_EQ(report["level"], game::kUnlockTestLevel);
  EXPECT_EQ(report["stop"], "timeLimit");
  int paid = 0;
  double firstPaid = 1e9;
  for (const Json& pad : report["pads"]) {
    if (pad["paid"].is_null()) continue;
    ++paid;
    EXPECT_LE(pad["offered"].get<double>(), pad["paid"].get<double>()) << pad.dump();
    firstPaid = std::min(firstPaid, pad["paid"].get<double>());
  }
  // 40 coins buy the cashier desk (4), the first shelf (3), the first spawner (3) and more.
  EXPECT_GE(paid, 3);
  EXPECT_EQ(report["pads"][0]["type"], "cashierDesk");
  EXPECT_DOUBLE_EQ(report["milestones"]["firstPad"].get<double>(), firstPaid);
  EXPECT_TRUE(report["milestones"]["nextLevelPad"].is_null());
  ASSERT_FALSE(report["coins"].empty());
  EXPECT_EQ(report["coins"][0][1], 40);

  std::ifstream picture(app::autoplay::PictureFileFor(options.reportFile));
  const std::string svg((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("cashierDesk 0"), std::string::npos) << "each paid pad is marked";
}

// The seed reaches the game's random numbers before the level is built; no seed is seed 1.
TEST_F(AutoplayPlay, AnUnseededRunPlaysAsSeedOne) {
  auto firstDraw = [&](std::optional<std::uint64_t> seed) {
    app::Options options = Options(0, 1.0);
    options.seed = seed;
    int draw = 0;
    {
      app::Session session(options);
      EXPECT_TRUE(session.Start());
      draw = session.world().random().Range(0, 1 << 30);
    }
    game::ResetAllStatics();
    return draw;
  };
  EXPECT_EQ(firstDraw(std::nullopt), firstDraw(1));
  EXPECT_NE(firstDraw(1), firstDraw(2));
}

// The shop from a fresh record: its 10 start coins pay for the first three pads, and the sales
// they bring pay for the next ones.
TEST_F(AutoplayPlay, PlaysTheShopFromAFreshRecordAndBuysItsFirstPads) {
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = data.path().string();
  options.autoplayLimit = 240.0;
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::World& world = session.world();
  const app::autoplay::PacingReport report = app::autoplay::RunAutoplay(session, options, -1, [&world] {
    world.Step(app::kScriptedFrameSeconds);
    return true;
  });
  EXPECT_EQ(report.level, "Level1");
  std::vector<std::string> paid;
  for (const auto& pad : report.pads) {
    if (pad.paid) paid.push_back(std::string(game::TriggerTypeName(pad.type)) + std::to_string(pad.num));
  }
  ASSERT_GE(paid.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(paid.begin(), paid.begin() + 3),
            (std::vector<std::string>{"cashierDesk0", "itemDesk0", "spawner0"}));
  EXPECT_GT(report.customersServed, 0);
  EXPECT_GT(report.itemsMade[game::ToIndex(game::ItemType::i10)], 0) << "wool was shorn";
}

// The scan walks the scene as a plain search by class would: the same components, in scene order,
// each in its list, with nothing taken from below an item or a money pile.
struct ReferenceScan {
  app::autoplay::SceneScan lists;  // the scan's own lists, filled by a dynamic_cast walk

  template <class T>
  static bool Take(engine::Component* c, std::vector<T*>& into) {
    T* found = dynamic_cast<T*>(c);
    if (found) into.push_back(found);
    return found != nullptr;
  }

  void Visit(engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    bool leaf = false;
    for (const auto& owned : object.components()) {
      engine::Component* c = owned.get();
      if (!c->enabled()) continue;
      app::autoplay::SceneScan& l = lists;
      leaf = Take(c, l.items) || Take(c, l.piles) || leaf;
      Take(c, l.pads), Take(c, l.looseMoney), Take(c, l.startMoney), Take(c, l.spawners), Take(c, l.makers);
      Take(c, l.makerInputs), Take(c, l.makerOutputs), Take(c, l.shelves), Take(c, l.desks), Take(c, l.trash);
      Take(c, l.thieves), Take(c, l.customers), Take(c, l.workers);
    }
    if (leaf) return;
    for (engine::Transform* child : object.transform().children()) Visit(child->gameObject());
  }
};

TEST_F(AutoplayPlay, TheScanFindsWhatASearchByClassFinds) {
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = data.path().string();
  options.autoplayLimit = 300.0;
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::World& world = session.world();
  app::autoplay::SceneScanner scanner;
  int frame = 0;
  std::size_t most = 0;
  bool sawEveryKind[5] = {};
  app::autoplay::RunAutoplay(session, options, -1, [&] {
    world.Step(app::kScriptedFrameSeconds);
    if (++frame % 30 != 0) return true;
    const app::autoplay::SceneScan scan = scanner.Scan(world);
    ReferenceScan ref;
    for (engine::Transform* root : world.roots()) ref.Visit(root->gameObject());
    EXPECT_EQ(scan.pads, ref.lists.pads) << "frame " << frame;
    EXPECT_EQ(scan.piles, ref.lists.piles) << "frame " << frame;
    EXPECT_EQ(scan.looseMoney, ref.lists.looseMoney) << "frame " << frame;
    EXPECT_EQ(scan.startMoney, ref.lists.startMoney) << "frame " << frame;
    EXPECT_EQ(scan.spawners, ref.lists.spawners) << "frame " << frame;
    EXPECT_EQ(scan.makers, ref.lists.makers) << "frame " << frame;
    EXPECT_EQ(scan.makerInputs, ref.lists.makerInputs) << "frame " << frame;
    EXPECT_EQ(scan.makerOutputs, ref.lists.makerOutputs) << "frame " << frame;
    EXPECT_EQ(scan.shelves, ref.lists.shelves) << "frame " << frame;
    EXPECT_EQ(scan.desks, ref.lists.desks) << "frame " << frame;
    EXPECT_EQ(scan.trash, ref.lists.trash) << "frame " << frame;
    EXPECT_EQ(scan.thieves, ref.lists.thieves) << "frame " << frame;
    EXPECT_EQ(scan.customers, ref.lists.customers) << "frame " << frame;
    EXPECT_EQ(scan.workers, ref.lists.workers) << "frame " << frame;
    EXPECT_EQ(scan.items, ref.lists.items) << "frame " << frame;
    most = std::max(most, scan.pads.size() + scan.items.size() + scan.customers.size());
    sawEveryKind[0] |= !scan.items.empty();
    sawEveryKind[1] |= !scan.customers.empty();
    sawEveryKind[2] |= !scan.shelves.empty();
    sawEveryKind[3] |= !scan.piles.empty();
    sawEveryKind[4] |= !scan.spawners.empty();
    return !HasFailure();
  });
  EXPECT_GT(most, 10u);
  for (bool saw : sawEveryKind) EXPECT_TRUE(saw);
}

// A level that is quick to finish however often it is replayed: every record in play, the fresh
// one of each replay included, has every price 0 (the whole test shop builds at once) but the
// next-level pad's, and each level starts with kCoins in the wallet (the test level has no start
// money on the floor). A replay's first pad starts in the frame of the load, before its record is
// made cheap, and keeps its price of 4; the coins pay for it and the next-level pad.
class CheapLevels {
 public:
  static constexpr int kNextLevelPrice = 5;
  static constexpr int kCoins = 10;

  // After each frame: makes a new record cheap, counts the level loads and the frames since the last.
  void AfterFrame(engine::World& world) {
    game::NormalData* record = game::Process::normalData.get();
    if (record && record != cheapened_) {
      for (int t = 0; t < game::kTriggerTypeCount; ++t) {
        for (int& price : game::PriceEntries(*record, static_cast<game::TriggerType>(t))) price = 0;
      }
      record->nextLevel = kNextLevelPrice;
      cheapened_ = record;
      game::M_Coin::SetCoin(world, kCoins);
    }
    game::M_Level* loader = game::M_Main::level.get();
    engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
    if (level != level_.get()) {
      level_ = level;
      ++loads;
      framesSinceLoad = 0;
    } else {
      ++framesSinceLoad;
    }
  }

  int loads = 0;  // the first level counts
  long framesSinceLoad = 0;

 private:
  const game::NormalData* cheapened_ = nullptr;  // compared only
  engine::Ref<engine::GameObject> level_;
};

TEST_F(AutoplayPlay, PlaysOnThroughAsManyReplaysAsAskedAndStopsAtTheLastNextLevelPad) {
  struct Case {
    int replays;
    double limit;
    std::vector<std::string> stops;  // of the first level and each replay
  };
  const Case cases[] = {
      {0, 600.0, {"nextLevel"}},
      {1, 600.0, {"nextLevel", "nextLevel"}},
      // The limit is on the whole run, not on each level.
      {3, 30.0, {"nextLevel", "nextLevel", "timeLimit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--autoplay-replays " + std::to_string(c.replays));
    app::Options options = Options(CheapLevels::kCoins, c.limit);
    options.autoplayReplays = c.replays;
    CheapLevels cheap;
    {
      app::Session session(options);
      ASSERT_TRUE(session.Start());
      engine::World& world = session.world();
      cheap.AfterFrame(world);
      const app::autoplay::PacingReport report = app::autoplay::RunAutoplay(session, options, -1, [&] {
        world.Step(app::kScriptedFrameSeconds);
        cheap.AfterFrame(world);
        return true;
      });

      std::vector<const app::autoplay::PacingReport*> levels{&report};
      for (const auto& replay : report.replays) levels.push_back(&replay);
      std::vector<std::string> stops;
      for (const auto* level : levels) stops.push_back(level->stop);
      ASSERT_EQ(stops, c.stops);
      double loadedAt = 0.0;
      for (const auto* level : levels) {
        EXPECT_NEAR(level->loadedAt, loadedAt, 0.05) << "each level starts where the one before it ended";
        EXPECT_EQ(level->level, game::kUnlockTestLevel);
        if (level->stop == "nextLevel") {
          ASSERT_TRUE(level->NextLevel());
          EXPECT_NEAR(*level->NextLevel(), level->seconds, 0.05) << "the level ends with its pad";
        }
        loadedAt += level->seconds;
      }
      // Past the hidden old level's lifetime: the run went on while the replaced level was destroyed.
      if (!report.replays.empty()) {
        EXPECT_GT(report.replays[0].seconds, game::M_Level::kOldLevelLifetime);
      }
      const auto padsPaid = std::count(c.stops.begin(), c.stops.end(), "nextLevel");
      EXPECT_EQ(cheap.loads, 1 + padsPaid) << "each payment replays the level";
      const bool endedOnPad = c.stops.back() == "nextLevel";
      if (endedOnPad) {
        EXPECT_EQ(cheap.framesSinceLoad, 0) << "the run stops in the frame that pays the last pad";
      } else {
        EXPECT_NEAR(loadedAt, c.limit, 0.05);
      }

      const Json json = app::autoplay::ToJson(report);
      ASSERT_EQ(json["replays"].size(), report.replays.size());
      for (std::size_t i = 0; i < report.replays.size(); ++i) {
        EXPECT_EQ(json["replays"][i]["stop"], c.stops[i + 1]);
        EXPECT_GT(json["replays"][i]["loadedAt"].get<double>(), 0.0);
      }
    }
    game::ResetAllStatics();
  }
}

}  // namespace
