#include <gtest/gtest.h>

#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"
#include "game/core/m_level.h"
#include "game/core/process.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "tests/game/unlock/unlock_fixture.h"

namespace {

using game::Trigger;
using game::TriggerType;

class ReplayTest : public unlock_test::UnlockTest {
 protected:
  int CountInWorld(const std::string& name) {
    int count = 0;
    std::vector<const engine::Transform*> open(world().roots().begin(), world().roots().end());
    while (!open.empty()) {
      const engine::Transform* t = open.back();
      open.pop_back();
      if (t->gameObject().name() == name) ++count;
      for (const engine::Transform* child : t->children()) open.push_back(child);
    }
    return count;
  }
};

// The last pad: paid at the batch pace, so the replay happens in the middle of a three-coin payment.
TEST_F(ReplayTest, TheNextLevelPadReplaysTheLevelAndTheOldOneChangesNothing) {
  WriteRecord([](game::NormalData& r) {
    r.worker[0] = 0;   // a hired shelf worker
    r.nextLevel = 13;  // ten single coins, then the last three in one batch
  });
  Load();
  Builder().Offer(TriggerType::worker, 0);
  Builder().Offer(TriggerType::nextLevel, 0);
  StepSteps(1);
  ASSERT_EQ(CountInLevel("ShelfWorker"), 1);
  SetCoin(100);
  engine::Ref<engine::GameObject> oldLevel(&Level());
  engine::Ref<game::AllTrigger> oldBuilder(&Builder());
  engine::Ref<Trigger> lastPad(&Pad(TriggerType::nextLevel, 0));
  engine::Ref<Trigger> halfPaid(&Pad(TriggerType::cashierDesk, 0));
  StandOn(*lastPad);
  ASSERT_GE(StepsUntil([&] { return &Level() != oldLevel.get(); }, 200), 0);

  // A fresh level on a fresh record, with a wiped wallet.
  EXPECT_NE(game::Process::normalData.get(), oldBuilder->record());
  EXPECT_EQ(Record(), game::NormalData());
  EXPECT_EQ(Coin(), 0);
  EXPECT_TRUE(game::GameStore(world()).HasKey(game::M_Level::kLevelKey));
  EXPECT_FALSE(oldLevel->activeSelf());
  EXPECT_TRUE(Shown(TriggerType::cashierDesk, 0));
  EXPECT_EQ(CountInLevel("ShelfWorker"), 0);

  // Whatever of the old level is still about touches neither the new record nor the wallet.
  SetCoin(50);
  oldBuilder->CheckNew(TriggerType::itemDesk, 4);
  halfPaid->GetCoin();
  lastPad->GetCoin();
  EXPECT_EQ(Record(), game::NormalData());
  EXPECT_EQ(Coin(), 50);
  EXPECT_FALSE(Pad(TriggerType::itemDesk, 0).PadRoot()->gameObject().activeSelf());

  // Ten seconds on, the old level and its staff are gone.
  StepSteps(static_cast<int>(game::M_Level::kOldLevelLifetime / kStep) + 2);
  EXPECT_FALSE(oldLevel);
  EXPECT_EQ(CountInWorld("ShelfWorker"), 0);
  EXPECT_EQ(Coin(), 50);
  EXPECT_EQ(Record(), game::NormalData());
}

}  // namespace
