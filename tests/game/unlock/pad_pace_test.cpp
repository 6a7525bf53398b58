/*
 * Measures how fast a pad takes coins from a player standing on it. Stand puts the player on the
 * first cashier desk and Watch steps the world one physics step at a time, turning each change in
 * the wallet into a Payment. The tests compare whole lists of payments, so both the rhythm and the
 * amounts are fixed to the step.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/unlock/trigger.h"
#include "tests/game/unlock/unlock_fixture.h"

namespace {

using game::TriggerType;

// One payment: the physics steps since the previous one (or since stepping on) and the coins taken.
struct Payment {
  int steps;
  int coins;
  bool operator==(const Payment&) const = default;
};

// Lets the test library print payments in readable form when two lists differ.
std::ostream& operator<<(std::ostream& out, const Payment& p) {
  return out << "{" << p.steps << ", " << p.coins << "}";
}

class PadPaceTest : public unlock_test::UnlockTest {
 protected:
  // Stands on the first cashier-desk pad and records every payment until `maxSteps` pass.
  std::vector<Payment> Stand(int maxSteps) {
    StandOn(Pad(TriggerType::cashierDesk, 0));
    return Watch(maxSteps);
  }
  std::vector<Payment> Watch(int maxSteps) {
    std::vector<Payment> payments;
    int last = Coin();
    int since = 0;
    for (int i = 0; i < maxSteps; ++i) {
      StepSteps(1);
      ++since;
      if (Coin() != last) {
        // The amount is the old balance less the new one, so coins spent count as positive. Steps
        // after the last payment are dropped.
        payments.push_back({since, last - Coin()});
        last = Coin();
        since = 0;
      }
    }
    return payments;
  }
  // Counts down with both ends included: Singles(13, 4) is ten payments of one coin, taking 13 +
  // 12 + ... + 4 = 85 steps.
  static std::vector<Payment> Singles(int from, int to) {
    std::vector<Payment> out;
    for (int s = from; s >= to; --s) out.push_back({s, 1});
    return out;
  }
};

TEST_F(PadPaceTest, PaysAtAQuickeningPaceThenInBatchesOfThree) {
  struct Case {
    const char* name;
    int price;
    int wallet;
    std::vector<Payment> expected;
    int priceLeft;
  };
  std::vector<Payment> long540 = Singles(13, 4);
  long540.push_back({3, 3});
  // Ten singles and the first batch leave 540 - 13 = 527. Then 175 batches take 525, and the last
  // 2 coins go singly. The whole run lasts 442 steps, inside the 600 that Stand watches.
  for (int i = 0; i < 175; ++i) long540.push_back({2, 3});
  long540.push_back({2, 1});  // two coins left to pay: single coins
  long540.push_back({2, 1});
  std::vector<Payment> wallet12 = Singles(13, 4);
  wallet12.push_back({3, 1});  // the batch pace, but only two coins in the wallet
  wallet12.push_back({2, 1});
  const Case cases[] = {
      {"price 4, wallet 10", 4, 10, Singles(13, 10), 0},
      {"price 540, wallet 1000", 540, 1000, long540, 0},
      {"price 540, wallet 12", 540, 12, wallet12, 528},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecord([&](game::NormalData& r) { r.cashierDesk[0] = c.price; });
    Load();
    SetCoin(c.wallet);
    EXPECT_EQ(Stand(600), c.expected);
    EXPECT_EQ(Record().cashierDesk[0], c.priceLeft);
    EXPECT_EQ(Pad(TriggerType::cashierDesk, 0).needNum, c.priceLeft);
    EXPECT_EQ(Pad(TriggerType::cashierDesk, 0).unlock, c.priceLeft == 0);
    // Clears the progress of this case so that the next price and wallet start from a new game.
    StartOver();
  }
}

TEST_F(PadPaceTest, HeldPointerPaysNothing) {
  Load();
  SetCoin(10);
  world().input().QueueMouseDown(0, {540.0f, 400.0f});
  EXPECT_TRUE(Stand(100).empty());
  world().input().QueueMouseUp(0, {540.0f, 400.0f});
  // The count starts only once the pointer is up.
  EXPECT_EQ(Watch(13), std::vector<Payment>({{13, 1}}));
}

TEST_F(PadPaceTest, SteppingOffAndOnRestartsAtANineStepWait) {
  WriteRecord([](game::NormalData& r) { r.cashierDesk[0] = 540; });
  Load();
  SetCoin(1000);
  // The waits add up to 88 steps and cover ten single coins and one batch of three.
  std::vector<Payment> first = Stand(13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3);
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first.back(), (Payment{3, 3}));
  StepOff();
  StepSteps(1);
  game::Trigger& pad = Pad(TriggerType::cashierDesk, 0);
  EXPECT_EQ(pad.payCount, 1);
  EXPECT_EQ(pad.fixMaxNeedTime, 8);
  EXPECT_LT(pad.transform().localScale().x, game::Trigger::kStandScale);  // shrinks back over 0.3 s
  EXPECT_GT(pad.transform().localScale().x, game::Trigger::kRestScale);
  // With the step taken above this makes 16 steps, or 0.32 s, just past the end of the shrinking.
  StepSteps(15);
  EXPECT_FLOAT_EQ(pad.transform().localScale().x, game::Trigger::kRestScale);
  // The kept price: 540 - 10 - 3.
  EXPECT_EQ(Record().cashierDesk[0], 527);
  // The pace does not start again from 13: after stepping off, the first wait is nine steps and
  // the next is eight.
  EXPECT_EQ(Stand(17), std::vector<Payment>({{9, 1}, {8, 1}}));
}

TEST_F(PadPaceTest, AnEmptyWalletPaysNothing) {
  Load();
  SetCoin(0);
  EXPECT_TRUE(Stand(200).empty());
  // The wait does not even count while there is nothing to pay with.
  EXPECT_EQ(Pad(TriggerType::cashierDesk, 0).getNeedTime, 0);
  EXPECT_EQ(Record().cashierDesk[0], 4);
}

TEST_F(PadPaceTest, AQuitMidPaymentKeepsTheRemainingPrice) {
  Load();
  SetCoin(10);
  ASSERT_EQ(Stand(13 + 12).size(), 2u);
  Restart();
  EXPECT_EQ(Coin(), 8);
  EXPECT_EQ(Record().cashierDesk[0], 2);
  EXPECT_EQ(Pad(TriggerType::cashierDesk, 0).needNum, 2);
  EXPECT_TRUE(Shown(TriggerType::cashierDesk, 0));
  // Coins and price survive the restart but the pace does not, so the waits begin at 13 again.
  EXPECT_EQ(Stand(13 + 12), std::vector<Payment>({{13, 1}, {12, 1}}));
  EXPECT_TRUE(Pad(TriggerType::cashierDesk, 0).unlock);
}

}  // namespace
