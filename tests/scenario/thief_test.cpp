// The thief test level played through the pointer: a thief forced with the developer key steals
// from the pile, and is either caught and its loot picked up, or lets get away.
#include <vector>

#include "engine/anim/animator.h"
#include "game/content/thief_templates.h"
#include "game/core/m_coin.h"
#include "game/core/process.h"
#include "game/npc/ai_thief.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/npc/thief_check.h"
#include "game/player/player_move.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec3;

constexpr int kSaved = 25;

class ThiefScenarioTest : public ScenarioTest {
 protected:
  ThiefScenarioTest() : ScenarioTest(std::string(game::kThiefTestLevel)) {}

  // The pile starts with money saved on it, as a shop that has sold for a while.
  game::MoneyTrigger& SeededPile() {
    game::Process::normalData->deskCoin[0] = kSaved;
    Seconds(1.0f);
    game::MoneyTrigger* pile = InLevel<game::MoneyTrigger>();
    EXPECT_NE(pile, nullptr);
    EXPECT_EQ(pile ? pile->onTable : -1, kSaved);
    return *pile;
  }

  game::AIThief* ForceThief() {
    world->input().QueueKeyDown(game::ThiefCheck::kForceKey);
    Frame();
    world->input().QueueKeyUp(game::ThiefCheck::kForceKey);
    Frame();
    return InLevel<game::AIThief>();
  }

  int Coins() const { return game::M_Coin::Coin(*world); }
};

TEST_F(ThiefScenarioTest, ACaughtThiefsLootEndsUpInTheWallet) {
  game::MoneyTrigger& pile = SeededPile();
  const int before = Coins();
  // Half-way along the thief's way back from the pile to its exit.
  const vec3 onTheWay = (game::thief_level::kThiefTake + game::thief_level::kThiefIn) * 0.5f;
  ASSERT_TRUE(WalkTo(onTheWay));
  game::AIThief* thief = ForceThief();
  ASSERT_NE(thief, nullptr);
  engine::Ref<game::AIThief> seen(*thief);
  ASSERT_TRUE(FramesUntil([&] { return seen && seen->takeOver; }, 60 * 30));
  EXPECT_EQ(pile.onTable, kSaved - 10);
  EXPECT_TRUE(Player().anm->GetBool("Catch"));
  ASSERT_TRUE(FramesUntil([&] { return seen && seen->caught(); }, 60 * 10));
  ASSERT_TRUE(FramesUntil([&] { return !seen; }, 60 * 5));

  // Some of the loot may have landed on the player already.
  ASSERT_TRUE(WalkOverLooseMoney());
  Seconds(1.0f);
  EXPECT_EQ(Coins(), before + 10);
  EXPECT_TRUE(Level().GetComponentsInChildren<game::MoneyAddOne>().empty());
  EXPECT_FALSE(Player().anm->GetBool("Catch"));
}

TEST_F(ThiefScenarioTest, AnEscapedThiefsLootIsStillGoneAfterARestart) {
  SeededPile();
  game::AIThief* thief = ForceThief();
  ASSERT_NE(thief, nullptr);
  engine::Ref<game::AIThief> seen(*thief);
  ASSERT_TRUE(FramesUntil([&] { return !seen; }, 60 * 40));
  EXPECT_FALSE(Player().anm->GetBool("Catch"));
  EXPECT_TRUE(Level().GetComponentsInChildren<game::MoneyAddOne>(true).empty());

  Restart();
  Seconds(1.0f);
  game::MoneyTrigger* pile = InLevel<game::MoneyTrigger>();
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->onTable, kSaved - 10);
  EXPECT_EQ(game::Process::normalData->deskCoin[0], kSaved - 10);
}

}  // namespace
}  // namespace scenario
