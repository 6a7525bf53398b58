// The thief test level played through the pointer: a thief forced with the developer key steals
// from the pile, and is either caught and its loot picked up, or lets get away.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "game/content/thief_templates.h"
#include "engine/platform/audio.h"
#include "game/core/m_coin.h"
#include "game/core/sound_effects.h"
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

// While the thief runs off with the money the HUD says so, once with an alarm, and an edge arrow
// points at it whenever it is out of view; all of it goes with the thief.
TEST_F(ThiefScenarioTest, TheAlertShowsWhileTheThiefRunsOffAndGoesWithIt) {
  world->SetService<engine::Audio>(std::make_unique<engine::RecordingAudio>());
  auto& audio = dynamic_cast<engine::RecordingAudio&>(*world->GetService<engine::Audio>());
  auto alarms = [&] {
    return std::count_if(audio.played.begin(), audio.played.end(),
                         [](const auto& play) { return play.clip == static_cast<int>(game::Sfx::ThiefAlarm); });
  };
  SeededPile();
  engine::GameObject* warning = Hud("ThiefWarning");
  engine::GameObject* arrow = Hud("ThiefAlert/ThiefArrow");
  ASSERT_NE(warning, nullptr);
  ASSERT_NE(arrow, nullptr);
  game::AIThief* thief = ForceThief();
  ASSERT_NE(thief, nullptr);
  engine::Ref<game::AIThief> seen(*thief);
  Seconds(1.0f);
  EXPECT_FALSE(warning->activeInHierarchy());  // walking in is no alarm yet
  ASSERT_TRUE(FramesUntil([&] { return seen && seen->takeOver; }, 60 * 30));
  Frame();
  EXPECT_TRUE(warning->activeInHierarchy());
  EXPECT_EQ(alarms(), 1);

  // The player turns its back on the runner: the arrow shows the way.
  bool pointed = false;
  Press(kThumbAnchor);
  for (int i = 0; i < 60 * 6 && seen && !seen->runaway; ++i) {
    MoveTo(kThumbAnchor + engine::vec2(0.0f, -kWalkThumb));
    pointed = pointed || arrow->activeInHierarchy();
  }
  Release();
  EXPECT_TRUE(pointed);
  ASSERT_TRUE(FramesUntil([&] { return !seen; }, 60 * 40));
  EXPECT_FALSE(warning->activeInHierarchy());
  EXPECT_FALSE(arrow->activeInHierarchy());
  EXPECT_EQ(alarms(), 1);
}

}  // namespace
}  // namespace scenario
