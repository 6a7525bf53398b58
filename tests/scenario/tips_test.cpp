// The guidance arrow toward the next pad and the switch that turns it off, in the shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/store/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/economy.h"
#include "game/core/game_services.h"
#include "game/core/m_coin.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/core/m_level.h"
#include "game/core/save_records.h"
#include "game/core/tips_btn_ui.h"
#include "game/player/player_move.h"
#include "game/player/ui_control.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/pad_price_tag.h"
#include "game/unlock/shop_complete.h"
#include "game/unlock/tip_arrow.h"
#include "game/unlock/trigger.h"
#include "game/unlock/trigger_type.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec3;
using game::TriggerType;

class TipsTest : public ScenarioTest {
 protected:
  TipsTest() { Frames(2); }

  game::TipArrow& Tips() const { return *Hud("TipGuide")->GetComponent<game::TipArrow>(); }
  bool ArrowShown() const { return Hud("TipGuide/TipArrow")->activeInHierarchy(); }
  std::string ArrowPrice() const { return Hud("TipGuide/TipArrow/TipTag/TipPrice")->GetComponent<engine::Text>()->text; }
  game::AllTrigger& Builder() const { return *InLevel<game::AllTrigger>(); }
  bool StoredTips() const { return game::TipsBtnUI::TipsEnable(*world); }

  // Puts the player (and the camera that rides with it) `offset` away from where it stands.
  void Teleport(vec3 offset) {
    engine::Transform& root = PlayerRoot().transform();
    root.SetPosition(root.position() + offset);
    Frames(2);
  }

  void OpenSettings() {
    if (Hud("SettingPanel")->activeSelf()) return;
    Press(ScreenCentre(*Hud("SettingButton")));
    Release();
    ASSERT_TRUE(Hud("SettingPanel")->activeSelf());
  }
  void TapTipsToggle() {
    OpenSettings();
    Press(ScreenCentre(*Hud("SettingPanel/TipsToggle")));
    Release();
  }

};

TEST_F(TipsTest, TheArrowPointsAtAnOffScreenPadWithItsPriceAndHidesOnceItIsInView) {
  game::Trigger* first = Builder().Pad(TriggerType::cashierDesk, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(StoredTips());  // on by default
  EXPECT_EQ(Tips().target(), first);
  EXPECT_FALSE(ArrowShown());  // the first pad is in view at the start

  const vec3 away(0.0f, 0.0f, 60.0f);
  Teleport(away);
  EXPECT_EQ(Tips().target(), first);
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(ArrowPrice(), std::to_string(first->needNum));
  // Toward the pad, which now lies behind the player: the bottom of the screen.
  EXPECT_LT(Hud("TipGuide/TipArrow")->transform().localPosition().y, 0.0f);
  // Paid into while nothing moves, the price beside the arrow follows.
  first->needNum -= 1;
  Frames(2);
  EXPECT_EQ(ArrowPrice(), std::to_string(first->needNum));

  Teleport(-away);
  EXPECT_FALSE(ArrowShown());
}

TEST_F(TipsTest, NoArrowWithTipsOffOrWithNoPadOnOffer) {
  Teleport(vec3(0.0f, 0.0f, 60.0f));
  ASSERT_TRUE(ArrowShown());
  TapTipsToggle();
  EXPECT_FALSE(StoredTips());
  EXPECT_FALSE(Hud("SettingPanel/TipsToggle/Mark")->activeSelf());
  Frames(30);
  EXPECT_FALSE(ArrowShown());
  TapTipsToggle();
  EXPECT_TRUE(StoredTips());
  EXPECT_TRUE(Hud("SettingPanel/TipsToggle/Mark")->activeSelf());
  Frames(1);
  EXPECT_TRUE(ArrowShown());

  // Every pad on offer taken away: nothing to point at.
  for (int kind = 0; kind < game::kTriggerTypeCount; ++kind) {
    const auto type = static_cast<TriggerType>(kind);
    const int count = static_cast<int>(game::PriceEntries(*game::Process::normalData, type).size());
    for (int num = 0; num < count; ++num) Builder().Pad(type, num)->gameObject().SetActive(false);
  }
  Frames(30);
  EXPECT_EQ(Tips().target(), nullptr);
  EXPECT_FALSE(ArrowShown());
}

TEST_F(TipsTest, TheSwitchSurvivesARestartAndTheReplaysWipe) {
  TapTipsToggle();
  ASSERT_FALSE(StoredTips());
  Restart();
  Frames(2);
  EXPECT_FALSE(StoredTips());
  OpenSettings();
  EXPECT_FALSE(Hud("SettingPanel/TipsToggle/Mark")->activeSelf());
  game::M_Level::NextLevel(*world);
  Frames(2);
  EXPECT_FALSE(StoredTips());
  Restart();
  Frames(2);
  EXPECT_FALSE(StoredTips());
  Teleport(vec3(0.0f, 0.0f, 60.0f));
  EXPECT_FALSE(ArrowShown());
}

// Back after a break in the middle of the shop (a save from 25 minutes of play), the first frame
// shows the way to the next pad: the cheapest on offer, or one already paid into.
TEST_F(TipsTest, AfterARestartMidShopTheFirstFrameShowsTheArrowTowardTheNextPad) {
  struct Case {
    const char* what;
    int spawner6;
    TriggerType type;
    int num;
    const char* price;
  };
  for (const Case c : {Case{"the cheapest", 85, TriggerType::workerLevel1, 3, "70"},
                       Case{"one paid into", 80, TriggerType::spawner, 6, "80"}}) {
    SCOPED_TRACE(c.what);
    RestoreRecord([&](game::NormalData& r) {
      r.cusNum = 6;
      r.itemUnlock = 5.0f;
      r.thiefNum = 1;
      r.cashierDesk = {0, 540};
      r.itemDesk = {0, 0, 0, 0, 0, 230, 415, 455, 495};
      r.spawner = {0, 0, 0, 200, 0, 0, c.spawner6, 95, 325, 355, 385, 415};
      r.makerDesk = {0, 0, 0, 0, 300, 400, 500};
      r.playerLevel = {0, 0};
      r.worker = {0, 0, 270, 310};
      r.workerLevel1 = {0, 0, 0, 70, 100, 130};
    });
    Frame();
    const game::Trigger* target = Tips().target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type, c.type);
    EXPECT_EQ(target->typeNum, c.num);
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(ArrowPrice(), c.price);
  }
}

// Paying the last pad replays the shop as before, and over the new one a panel says what the
// finished shop achieved until the player taps.
TEST_F(TipsTest, AFinishedShopIsCelebratedOverTheNewShopUntilATap) {
  RestoreRecord([](game::NormalData& r) {
    for (int i = 0; i < game::kTriggerTypeCount; ++i) {
      for (int& price : game::PriceEntries(r, static_cast<TriggerType>(i))) price = 0;
    }
    r.nextLevel = 2;
  });
  Seconds(2.5f);
  game::M_Coin::GetCoin(*world, 5);
  const int wallet = game::M_Coin::Coin(*world);
  engine::GameObject* panel = Hud("ShopComplete/ShopCompletePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeInHierarchy());
  game::Trigger& last = *Builder().Pad(TriggerType::nextLevel, 0);
  const engine::Ref<engine::GameObject> oldLevel(&Level());
  const vec3 on = last.transform().position();
  PlayerRoot().transform().SetPosition(vec3(on.x, 0.0f, on.z));
  ASSERT_TRUE(FramesUntil([&] { return game::M_Main::level->insLevel.get() != oldLevel.get(); }, 60 * 5));
  Frame();

  ASSERT_TRUE(panel->activeInHierarchy());
  auto line = [&](const char* name) {
    return Hud(std::string("ShopComplete/ShopCompletePanel/") + name)->GetComponent<engine::Text>()->text;
  };
  int stations = 0;
  int prices = 0;
  for (int i = 0; i < game::kTriggerTypeCount; ++i) {
    const auto type = static_cast<TriggerType>(i);
    const int count = static_cast<int>(game::PriceEntries(*game::Process::normalData, type).size());
    for (int k = 0; k < count; ++k) prices += game::FreshPrice(game::PadPrices{}, type, k);
    if (game::BuildsStation(type)) stations += count;
  }
  EXPECT_EQ(stations, 30);  // 2 checkouts, 9 shelves, 12 farms and 7 maker desks
  EXPECT_EQ(line("StationsBuilt"), "Stations built  " + std::to_string(stations));
  // The wallet paid the last two coins; everything else the shop earned went into its pads.
  EXPECT_EQ(line("CoinsEarned"), "Coins earned  " + std::to_string(prices + wallet - 2 - game::Economy::kStartMoney));
  EXPECT_EQ(line("TimePlayed"), "Time played  0:02");
  // The new shop's clock starts from nothing.
  EXPECT_LE(game::GameStore(*world).GetInt(game::ShopComplete::kSecondsKey, 0), 1);

  Frames(30);
  EXPECT_TRUE(panel->activeInHierarchy());
  Press(kThumbAnchor);
  Release();
  EXPECT_FALSE(panel->activeInHierarchy());
}

// Walking onto a pad with the thumb still down, the price shows beside the character on the side
// away from the knob; lifting the thumb leaves the pad's own price to show.
TEST_F(TipsTest, ThePriceOfThePadUnderfootShowsClearOfTheKnob) {
  game::Trigger& first = *Builder().Pad(TriggerType::cashierDesk, 0);
  engine::GameObject* tag = Hud("PadPriceTag/PadPrice");
  ASSERT_NE(tag, nullptr);
  // Hold the thumb and walk (the stick below the character, as a thumb usually is) until on the pad.
  const vec3 target = first.transform().position();
  Press(kThumbAnchor);
  bool on = false;
  for (int i = 0; i < 600 && !on; ++i) {
    const vec3 to = target - PlayerRoot().transform().position();
    const float length = std::hypot(to.x, to.z);
    MoveTo(kThumbAnchor + engine::vec2(to.x, to.z) / std::max(length, 1e-3f) * kWalkThumb);
    on = Hud("PadPriceTag")->GetComponent<game::PadPriceTag>()->standingOn() == &first;
  }
  ASSERT_TRUE(on);
  ASSERT_TRUE(tag->activeInHierarchy());
  EXPECT_EQ(tag->GetComponentInChildren<engine::Text>()->text, std::to_string(first.needNum));
  const float knobY = game::UI_Control::ui_Control->circle->transform().localPosition().y;
  EXPECT_GT(tag->transform().localPosition().y, knobY + 100.0f);  // above the knob, clear of the thumb
  Release();
  Frame();
  EXPECT_FALSE(tag->activeInHierarchy());
}

TEST(PlayTimeText, ReadsAsHoursMinutesAndSeconds) {
  EXPECT_EQ(game::PlayTimeText(0), "0:00");
  EXPECT_EQ(game::PlayTimeText(42), "0:42");
  EXPECT_EQ(game::PlayTimeText(12 * 60 + 5), "12:05");
  EXPECT_EQ(game::PlayTimeText(2 * 3600 + 45 * 60 + 10), "2:45:10");
  EXPECT_EQ(game::PlayTimeText(-3), "0:00");
}

}  // namespace
}  // namespace scenario
