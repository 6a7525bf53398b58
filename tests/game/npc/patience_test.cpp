// Customers who cannot get on move on, so that the shop never stops trading for good: a shelf
// nobody stocks, a desk a customer never reaches and a way out it cannot walk hold nobody forever,
// while a short wait, or waiting for the player at the desk, is still just waiting.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/ui/text.h"
#include "game/money/money_trigger.h"
#include "game/core/process.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/production/put_down.h"
#include "tests/game/npc/sale_fixture.h"

namespace {

using game::AICus;
using game::ItemType;

constexpr int kStepsPerSecond = 50;

int Steps(float seconds) {
  return static_cast<int>(seconds * static_cast<float>(kStepsPerSecond));
}

class PatienceTest : public npc_test::SaleTest {
 protected:
  // A customer with one good in hand, set off for desk 0 and held by its agent short of it.
  AICus& HeldShortOfTheDesk() {
    game::Process::normalData->itemUnlock = 1.0f;
    AICus& c = SpawnCustomer();
    StepSteps(1);
    Stock(0, ItemType::i11, c.goodsWanted());
    EXPECT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty(); }));
    c.agent->Stop();  // as a knot of customers would hold it
    return c;
  }
};

TEST_F(PatienceTest, ACustomerThatAShelfGivesNothingMovesOnAfterAWhile) {
  // Shelf 0 sells yarn, shelf 1 sweaters; only what `stocked` says ever arrives.
  struct Case {
    std::string what;
    float itemUnlock;
    int yarnStocked;
    bool wantsSecondShelf;
    // Once it gives up the first shelf: to the desk with what it holds, or else out of the shop.
    bool headsToPay;
  };
  const std::vector<Case> cases = {
      {"nothing taken, nothing else wanted: it walks out", 1.0f, 0, false, false},
      {"one good taken: it pays for that", 1.0f, 1, false, true},
      {"another shelf wanted: it goes there", 2.0f, 0, true, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    BuildShop({ItemType::i11, ItemType::i12});
    AICus* found = nullptr;
    int yarnWanted = 0;
    int otherWanted = 0;
    // Orders are drawn at random: take the first customer whose order fits the case.
    for (int tries = 0; tries < 60 && !found; ++tries) {
      game::Process::normalData->itemUnlock = tc.itemUnlock;
      AICus& c = SpawnCustomer();
      StepSteps(1);
      const std::vector<int>& visit = c.shelvesToVisit();
      const bool fits = tc.wantsSecondShelf ? visit.size() == 2 && visit.front() == 0 : visit == std::vector<int>{0};
      yarnWanted = std::stoi(c.showText->text);  // the bubble shows the first shelf's count
      otherWanted = c.goodsWanted() - yarnWanted;
      if (fits && yarnWanted > tc.yarnStocked) {
        found = &c;
      } else {
        world.Destroy(&c.gameObject());
        StepSteps(1);
      }
    }
    ASSERT_NE(found, nullptr);
    AICus& c = *found;
    Stock(0, ItemType::i11, tc.yarnStocked);
    ASSERT_TRUE(StepUntil([&] { return c.collect; }));
    ASSERT_TRUE(StepUntil([&] { return shelves[0]->count() == 0; }));

    StepSteps(Steps(AICus::kShelfPatience - 2.0f));
    EXPECT_EQ(c.shelvesToVisit().front(), 0) << "a short wait is still waiting";
    EXPECT_FALSE(c.leaving());

    ASSERT_TRUE(StepUntil([&] { return c.shelvesToVisit().empty() || c.shelvesToVisit().front() != 0; },
                          Steps(4.0f)));
    if (tc.wantsSecondShelf) {
      EXPECT_EQ(c.shelvesToVisit(), std::vector<int>{1});
      EXPECT_EQ(c.tarPos, ShelfStand(1));
      EXPECT_EQ(c.showText->text, std::to_string(otherWanted));
      EXPECT_EQ(c.goodsWanted(), otherWanted) << "only the first shelf is given up";
    } else if (tc.headsToPay) {
      EXPECT_EQ(c.tarPos, game::AIAllPos::aipos->cashierDesk[0]);
      EXPECT_FALSE(c.leaving());
      EXPECT_EQ(c.goodsWanted(), 0);
    } else {
      EXPECT_TRUE(c.leaving());
      EXPECT_EQ(spawner->cusNum(), 0) << "its place in the shop is free for the next one";
    }
    int inHand = 0;
    for (int i = 0; i < c.handSlotCount(); ++i) inHand += c.GoodInSlot(i) ? 1 : 0;
    EXPECT_EQ(inHand, tc.yarnStocked);

    world.Destroy(level);
    StepSteps(1);
  }
}

TEST_F(PatienceTest, WaitingAtTheDeskForThePlayerIsNoFault) {
  BuildShop({ItemType::i11});
  AICus& c = HeldShortOfTheDesk();
  StepSteps(Steps(60.0f));
  EXPECT_FALSE(desk->nowCus) << "held short, it never asked";
  EXPECT_FALSE(c.leaving()) << "nobody serves without the player, and it waits for that";
  EXPECT_EQ(c.secondsStanding(), 0.0f);
}

TEST_F(PatienceTest, ACustomerHeldShortOfAnOpenFreeDeskIsServedFromWhereItStands) {
  BuildShop({ItemType::i11});
  AICus& c = HeldShortOfTheDesk();
  desk->PlayerCome(true);
  StepSteps(Steps(AICus::kDeskPatience - 1.0f));
  EXPECT_FALSE(desk->nowCus) << "it has a moment to come up to the desk";
  ASSERT_TRUE(StepUntil([&] { return desk->nowCus.get() == &c; }, Steps(2.0f)));
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }, Steps(10.0f)));
  EXPECT_GT(Pile().onTable, 0) << "it paid";
}

TEST_F(PatienceTest, ACustomerStuckOnItsWayOutIsRemoved) {
  BuildShop({ItemType::i11});
  game::Process::normalData->itemUnlock = 1.0f;
  AICus& c = SpawnCustomer();
  StepSteps(1);
  Stock(0, ItemType::i11, c.goodsWanted());
  desk->PlayerCome(true);
  ASSERT_TRUE(StepUntil([&] { return c.leaving(); }, 6000));
  c.agent->Stop();
  engine::Ref<AICus> leaving(&c);
  StepSteps(Steps(AICus::kExitPatience - 2.0f));
  EXPECT_TRUE(leaving) << "still on its way for a while";
  ASSERT_TRUE(StepUntil([&] { return !leaving; }, Steps(4.0f)));
}

}  // namespace
