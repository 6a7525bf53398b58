#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/store/data_paths.h"
#include "engine/store/key_value_store.h"
#include "engine/store/record_file.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/npc/ai_level_control.h"
#include "game/player/player_move.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "tests/game/unlock/unlock_fixture.h"

namespace {

using engine::vec3;
using game::Trigger;
using game::TriggerType;

// Stands in for a cashier desk: subscribes to the builder's announcements as a desk does.
class DeskProbe final : public engine::Component {
 public:
  int num = 0;
  std::shared_ptr<std::vector<int>> heard = std::make_shared<std::vector<int>>();
  void Join() {
    auto log = heard;
    game::AllTrigger::AddCashierDesk(*this, num, [log](int n) { log->push_back(n); });
  }
};

class PadUnlockTest : public unlock_test::UnlockTest {
 protected:
  // Offers a pad with this price and pays it by standing on it; true once it unlocked.
  bool PayPad(TriggerType type, int num, int price) {
    game::PriceEntries(Record(), type)[static_cast<std::size_t>(num)] = price;
    Builder().Offer(type, num);
    StepSteps(1);
    SetCoin(Coin() + price);
    StandOn(Pad(type, num));
    return StepsUntil([&] { return Pad(type, num).unlock; }, 60 * price) >= 0;
  }
  engine::Transform& BuildContainer(TriggerType type, int num) { return *Pad(type, num).build; }
  DeskProbe& MakeDesk(int num) {
    engine::GameObject* desk = world().CreateObject("Desk" + std::to_string(num), &Level().transform());
    auto* probe = desk->AddComponent<DeskProbe>();
    probe->num = num;
    probe->Join();
    return *probe;
  }
};

TEST_F(PadUnlockTest, APaidPadGrowsItsStationAndOffersTheNextPad) {
  Load();
  SetCoin(10);
  Trigger& pad = Pad(TriggerType::cashierDesk, 0);
  StandOn(pad);
  ASSERT_EQ(StepsUntil([&] { return Coin() < 10; }, 20), 13);
  EXPECT_EQ(CountInScene("Money"), 1);  // the coin flies into the pad
  EXPECT_EQ(pad.gameObject().GetComponentInChildren<engine::Text>(true)->text, "3");
  ASSERT_EQ(StepsUntil([&] { return pad.unlock; }, 40), 12 + 11 + 10);
  EXPECT_EQ(Coin(), 6);
  EXPECT_FALSE(pad.gameObject().activeSelf());
  engine::Transform& container = BuildContainer(TriggerType::cashierDesk, 0);
  ASSERT_EQ(container.childCount(), 1);
  engine::Transform& desk = *container.GetChild(0);
  EXPECT_EQ(desk.gameObject().name(), "CashierDesk");
  EXPECT_LT(container.localScale().x, 0.5f);  // growing in
  StepSteps(26);
  EXPECT_FLOAT_EQ(container.localScale().x, 1.0f);
  EXPECT_NEAR(desk.lossyScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(desk.position(), pad.transform().position()), 0.0f, 1e-4f);
  EXPECT_TRUE(Shown(TriggerType::itemDesk, 0));
  EXPECT_EQ(CountInScene("Money"), 0);  // every flight has landed and gone
}

// The autosave runs every 2 s; an unlock is on disk the moment it happens, coins and price together.
TEST_F(PadUnlockTest, AnUnlockReachesTheDiskAtOnce) {
  Load();
  SetCoin(10);
  StepSteps(1);
  Trigger& pad = Pad(TriggerType::cashierDesk, 0);
  StandOn(pad);
  const int steps = StepsUntil([&] { return pad.unlock; }, 60);
  ASSERT_GE(steps, 0);
  ASSERT_LT((steps + 3) * kStep, game::Process::kAutosaveSeconds);  // too soon for the autosave
  game::NormalData onDisk;
  ASSERT_TRUE(engine::ReadRecordFile(game::GameData::RecordPath(world(), game::JsonName::normal, 0), onDisk).Ok());
  EXPECT_EQ(onDisk.cashierDesk[0], 0);
  engine::Log quiet;
  engine::KeyValueStore store(world().GetService<engine::DataPaths>()->PrefsFile(), quiet);
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.GetInt("Coin"), Coin());
}

TEST_F(PadUnlockTest, ASavedPriceOfZeroUnlocksAtStartWithoutPayment) {
  WriteRecord([](game::NormalData& r) { r.cashierDesk[0] = 0; });
  Load();
  SetCoin(5);
  Trigger& pad = Pad(TriggerType::cashierDesk, 0);
  EXPECT_TRUE(pad.unlock);
  EXPECT_FALSE(pad.gameObject().activeSelf());
  EXPECT_EQ(BuildContainer(TriggerType::cashierDesk, 0).childCount(), 1);
  EXPECT_TRUE(Shown(TriggerType::itemDesk, 0));
  EXPECT_EQ(CountInScene("Money"), 0);
  // A paid pad never charges again, whoever asks.
  pad.GetCoin();
  EXPECT_EQ(Record().cashierDesk[0], 0);
  EXPECT_EQ(Coin(), 5);
  EXPECT_EQ(BuildContainer(TriggerType::cashierDesk, 0).childCount(), 1);
}

TEST_F(PadUnlockTest, TheCapacityPadWaitsBehindTheSpeedPad) {
  Load();
  Builder().Offer(TriggerType::playerLevel, 0);
  StepSteps(1);
  Builder().Offer(TriggerType::playerLevel, 1);
  StepSteps(1);
  EXPECT_TRUE(Shown(TriggerType::playerLevel, 0));
  EXPECT_FALSE(Shown(TriggerType::playerLevel, 1));
  // Icons and captions by the icon table: speed is icon 3, capacity icon 4.
  auto caption = [&](int num) {
    const engine::Text* text = Pad(TriggerType::playerLevel, num).caption.get();
    return text ? text->text : std::string("(no caption)");
  };
  EXPECT_EQ(caption(0), game::PrefebNeed::strings[3]);
  EXPECT_EQ(caption(1), game::PrefebNeed::strings[4]);

  ASSERT_TRUE(PayPad(TriggerType::playerLevel, 0, 1));
  EXPECT_TRUE(Shown(TriggerType::playerLevel, 1));
  EXPECT_EQ(PlayerRoot().transform().Find(game::PrefebNeed::LevelUpEffect)->localScale(), vec3(5.0f));
}

TEST_F(PadUnlockTest, AWorkerUpgradePausesItsGroupAndLocksTheNextPad) {
  Load();
  // Two workers listen for level changes; one has left the level since.
  int liveCalls = 0;
  int goneCalls = 0;
  engine::GameObject* live = world().CreateObject("Worker", &Level().transform());
  engine::GameObject* gone = world().CreateObject("Worker", &Level().transform());
  game::AILevelControl::aiLevel->refreshAI.Add(*live, [&] { ++liveCalls; });
  game::AILevelControl::aiLevel->refreshAI.Add(*gone, [&] { ++goneCalls; });
  world().Destroy(gone);
  StepSteps(1);
  ASSERT_TRUE(PayPad(TriggerType::workerLevel1, 0, 1));
  EXPECT_EQ(game::AILevelControl::aiLevel->workLevel1, 1);
  EXPECT_EQ(game::AILevelControl::aiLevel->workLevel3, 0);
  EXPECT_EQ(liveCalls, 1);
  EXPECT_EQ(goneCalls, 0);
  engine::Transform& group = *Builder().Group(TriggerType::workerLevel1);
  EXPECT_FALSE(group.gameObject().activeSelf());
  // The player waits where the next pad will appear.
  SetCoin(20);
  Trigger& following = Pad(TriggerType::workerLevel1, 1);
  StandOn(following);
  StepSteps(99);
  EXPECT_FALSE(group.gameObject().activeSelf());
  StepSteps(2);
  EXPECT_TRUE(group.gameObject().activeSelf());
  EXPECT_TRUE(following.isLocked);
  EXPECT_LT(following.transform().localScale().x, 0.1f);  // growing in from nothing
  StepSteps(60);
  EXPECT_EQ(Coin(), 20);  // still standing there: no coins until the player steps off and on
  StepOff();
  StepSteps(2);
  StandOn(following);
  EXPECT_EQ(StepsUntil([&] { return Coin() < 20; }, 30), 9);
}

TEST_F(PadUnlockTest, HiringPadsBringTheirStaffIntoTheLevel) {
  Load();
  ASSERT_TRUE(PayPad(TriggerType::worker, 0, 1));
  EXPECT_EQ(CountInLevel("ShelfWorker"), 1);
  // A staff template the build lacks: one clear line, nobody hired, the pad still unlocks.
  game::PrefebNeed::workers[2] = "NoSuchWorker";
  ASSERT_TRUE(PayPad(TriggerType::worker, 2, 1));
  EXPECT_EQ(world().log().Count("no staff template 'NoSuchWorker'"), 1u);
  EXPECT_EQ(CountInLevel("NoSuchWorker"), 0);
}

TEST_F(PadUnlockTest, AHiredCashierServesItsDeskWhicheverWasBuiltFirst) {
  Load();
  // Desk first: the announcement reaches it one frame after the cashier pad unlocks.
  DeskProbe& desk0 = MakeDesk(0);
  ASSERT_TRUE(PayPad(TriggerType::worker, 1, 1));
  EXPECT_TRUE(desk0.heard->empty());
  StepSteps(1);
  EXPECT_EQ(*desk0.heard, std::vector<int>({0}));
  // Cashier first: the desk built later serves at once.
  ASSERT_TRUE(PayPad(TriggerType::worker, 3, 1));
  StepSteps(1);
  DeskProbe& desk1 = MakeDesk(1);
  EXPECT_EQ(*desk1.heard, std::vector<int>({1}));
  EXPECT_EQ(*desk0.heard, std::vector<int>({0, 1}));  // every desk hears, each compares its number
  // A destroyed desk's entry is skipped, not called.
  auto heard0 = desk0.heard;
  world().Destroy(&desk0.gameObject());
  StepSteps(1);
  Builder().WaitAICasher(0);
  StepSteps(2);
  EXPECT_EQ(*heard0, std::vector<int>({0, 1}));
  EXPECT_EQ(*desk1.heard, std::vector<int>({1, 0}));
}

TEST_F(PadUnlockTest, APadWaitingForTheCameraIsShownEvenWhenTheShowcaseCannotRun) {
  struct Case {
    const char* name;
    std::function<void(engine::World&)> spoil;
    int withinSteps;
  };
  const Case cases[] = {
      {"the showcase runs", [](engine::World&) {}, 60},
      {"the camera is destroyed",
       [](engine::World& w) { w.Destroy(&game::PlayerMove::playerMove->mainCamera->gameObject()); }, 60},
      {"the player is gone", [](engine::World& w) { w.Destroy(&game::PlayerMove::playerMove->gameObject()); }, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Load();
    game::M_Main::runTime = 5.0f;
    Builder().Offer(TriggerType::itemDesk, 0);
    StepSteps(1);
    EXPECT_FALSE(Shown(TriggerType::itemDesk, 0));
    ASSERT_EQ(game::PlayerMove::playerMove->cTarTrans.size(), 1u);
    c.spoil(world());
    EXPECT_GE(StepsUntil([&] { return Shown(TriggerType::itemDesk, 0); }, c.withinSteps), 0);
  }
}

}  // namespace
