// The coin wallet: the stored balance, the HUD label, the tap and the icon pulse.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/m_coin.h"
#include "game/core/m_main.h"
#include "game/core/m_level.h"
#include "game/core/ui_manager.h"
#include "game/money/start_coin.h"
#include "game/player/player_move.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::M_Coin;
using game::M_Main;

// Started, with the start-up pulse and tap window over.
class CoinTest : public ShellTest {
 protected:
  void SetUp() override {
    Start();
    StepSeconds(1.0f);
    ASSERT_FALSE(M_Main::shakeing);
    ASSERT_EQ(world().tweens().activeCount(), 0u);
  }
  float IconScale() { return game::UI_Manager::CoinIcon()->localScale().x; }
};

// The heap is in the wallet (and on disk) from the first step on; the label counts it in as the
// coins land, one by one, and ends at the balance.
TEST_F(CoinTest, TheStartMoneyIsInTheWalletAtOnceAndTheLabelCountsItIn) {
  auto* heap = M_Main::level->insLevel->GetComponentInChildren<game::StartCoin>();
  ASSERT_NE(heap, nullptr);
  const int count = heap->transform().childCount();
  M_Coin::GetCoin(world(), 7);
  game::PlayerMove::playerMove->transform().SetPosition(heap->transform().position());
  std::vector<std::string> labels{CoinLabel()->text};
  for (int frame = 0; frame < 300 && !(heap->take && labels.back() == std::to_string(7 + count)); ++frame) {
    StepFrames(1);
    if (heap->take) {
      EXPECT_EQ(M_Coin::Coin(world()), 7 + count);
      EXPECT_TRUE(store().HasKey(game::StartCoin::kTakenKey));
      EXPECT_FALSE(store().Dirty());
    }
    if (CoinLabel()->text != labels.back()) labels.push_back(CoinLabel()->text);
  }
  std::vector<std::string> expected;
  for (int shown = 7; shown <= 7 + count; ++shown) expected.push_back(std::to_string(shown));
  EXPECT_EQ(labels, expected);
  // What the disk holds already: a start now shows the balance and no heap.
  Restart();
  EXPECT_EQ(CoinLabel()->text, std::to_string(7 + count));
  EXPECT_FALSE(M_Main::level->insLevel->GetComponentInChildren<game::StartCoin>());
}

TEST_F(CoinTest, GetCoinZeroRefreshesTheLabelPulsesAndTaps) {
  M_Coin::SetCoin(world(), 42);
  CoinLabel()->text = "stale";
  int before = taps();
  M_Coin::GetCoin(world(), 0);
  EXPECT_EQ(M_Coin::Coin(world()), 42);
  EXPECT_EQ(CoinLabel()->text, "42");
  EXPECT_EQ(taps(), before + 1);
  StepSeconds(0.1f);
  EXPECT_GT(IconScale(), 1.1f);
  StepSeconds(0.15f);  // into the shrinking half
  EXPECT_GT(IconScale(), 1.0f);
  EXPECT_LT(IconScale(), 1.5f);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(IconScale(), 1.0f);
  EXPECT_EQ(world().tweens().activeCount(), 0u);
}

TEST_F(CoinTest, ThreeGainsInOneStepGiveThreeCoinsAndOneTap) {
  int before = taps();
  for (int i = 0; i < 3; ++i) M_Coin::GetCoin(world(), 1);
  EXPECT_EQ(M_Coin::Coin(world()), 3);
  EXPECT_EQ(CoinLabel()->text, "3");
  EXPECT_EQ(taps(), before + 1);
}

TEST_F(CoinTest, AnInterruptedPulseIsKilledSoABurstHoldsOneTween) {
  for (int i = 0; i < 200; ++i) M_Coin::GetCoin(world(), 1);
  StepFrames(1);  // killed tweens leave the pool at the next pass
  // Only the latest growing half is alive; earlier ones hold no pool slot.
  EXPECT_EQ(world().tweens().activeCount(), 1u);
  EXPECT_TRUE(M_Coin::scale.IsActive());
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(IconScale(), 1.0f);  // the last pulse of a burst runs to its end
  EXPECT_EQ(world().tweens().activeCount(), 0u);
  EXPECT_EQ(M_Coin::Coin(world()), 200);
}

TEST_F(CoinTest, TheBalanceSaturatesInsteadOfOverflowing) {
  const struct {
    int start;
    int num;
    int expected;
  } cases[] = {
      {10, -3, 7},
      {2, -5, -3},  // spending is not clamped at 0; the pads never take more than there is
      {INT_MAX - 1, 5, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN + 1, -5, INT_MIN},
      {INT_MIN, INT_MIN, INT_MIN},
      {INT_MIN, INT_MAX, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.num));
    M_Coin::SetCoin(world(), c.start);
    M_Coin::GetCoin(world(), c.num);
    EXPECT_EQ(M_Coin::Coin(world()), c.expected);
    EXPECT_EQ(CoinLabel()->text, std::to_string(c.expected));
  }
}

TEST_F(CoinTest, AMissingBalanceIsCreatedAsZeroAndFlushed) {
  store().DeleteKey("Coin");
  store().Save();
  ASSERT_EQ(ReadText(PrefsFile()).find("Coin"), std::string::npos);
  EXPECT_EQ(M_Coin::Coin(world()), 0);
  EXPECT_NE(ReadText(PrefsFile()).find("\"Coin\": 0"), std::string::npos);
  // Setting it does not flush.
  M_Coin::SetCoin(world(), 5);
  EXPECT_EQ(ReadText(PrefsFile()).find("\"Coin\": 5"), std::string::npos);
}

}  // namespace
}  // namespace shell_test
