// The settings button and panel, and the vibration toggle, driven through pointer clicks.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/m_main.h"
#include "game/core/setting_control.h"
#include "game/core/ui_manager.h"
#include "game/core/vibrator_btn_ui.h"
#include "game/core/vibrator_manager.h"
#include "game/player/ui_control.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

constexpr engine::vec2 kPlayfield{540.0f, 300.0f};  // below the panel, no UI there

class SettingsTest : public ShellTest {
 protected:
  // Starting here gives each test its own running game; tests that must prepare the store or the
  // device first use ShellTest directly.
  void SetUp() override {
    Start();
    StepSeconds(0.2f);
  }
  engine::GameObject* Panel() { return Hud("SettingPanel"); }
  engine::GameObject* Toggle() { return Hud("SettingPanel/VibratorBtn"); }
  engine::GameObject* Mark() { return Hud("SettingPanel/TipsToggle/Mark"); }
  // The button toggles, so this needs a closed panel: called while it is open, the click would
  // close it and the check would fail.
  void OpenPanel() {
    Click(ScreenCentre(*Hud("SettingButton")));
    ASSERT_TRUE(Panel()->activeSelf());
  }
  std::string Icon() { return Toggle()->GetComponent<engine::Image>()->sprite.name; }
};

TEST_F(SettingsTest, TheButtonOpensAndClosesThePanel) {
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(Panel()->activeSelf());
  OpenPanel();
  Click(ScreenCentre(*Hud("SettingButton")));
  EXPECT_FALSE(Panel()->activeSelf());
}

TEST_F(SettingsTest, APlayfieldTapClosesThePanelAndAButtonTapDoesNot) {
  OpenPanel();
  // This toggle lies inside the panel, so the click counts as a UI press; InUI still reads true
  // after the release, until the playfield press clears it.
  Click(ScreenCentre(*Hud("SettingPanel/TipsToggle")));
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_TRUE(game::UI_Manager::InUI);
  Click(kPlayfield);
  EXPECT_FALSE(game::UI_Manager::InUI);
  EXPECT_FALSE(Panel()->activeSelf());
}

TEST_F(SettingsTest, ThePanelFollowsTheFlagOfThePressTest) {
  // Whoever runs the press test (the joystick, or the HUD's stand-in), the panel reads only the
  // flag: with both tests off, the flag is what this test sets.
  game::M_Main::ui->pressTest = false;
  ASSERT_NE(game::UI_Control::ui_Control.get(), nullptr);
  game::UI_Control::ui_Control->SetEnabled(false);
  OpenPanel();
  const struct {
    bool inUi;
    bool shown;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inUi);
    // The false case closes the panel, so reopening it on each pass keeps the cases independent of
    // their order.
    Panel()->SetActive(true);
    game::UI_Manager::InUI = c.inUi;
    world().input().QueueMouseDown(0, kPlayfield);
    StepFrames(1);
    world().input().QueueMouseUp(0, kPlayfield);
    StepFrames(1);
    EXPECT_EQ(Panel()->activeSelf(), c.shown);
  }
}

TEST_F(SettingsTest, ThePanelsToggleFlipsItsMark) {
  OpenPanel();
  ASSERT_NE(Mark(), nullptr);
  // Reads the starting state rather than assuming one: from shown, the two clicks give hidden,
  // then shown again.
  bool before = Mark()->activeSelf();
  Click(ScreenCentre(*Hud("SettingPanel/TipsToggle")));
  EXPECT_EQ(Mark()->activeSelf(), !before);
  Click(ScreenCentre(*Hud("SettingPanel/TipsToggle")));
  EXPECT_EQ(Mark()->activeSelf(), before);
}

TEST_F(SettingsTest, TheVibrationToggleSwitchesTheStoreTheIconAndConfirmsOnlyTurningOn) {
  ASSERT_FALSE(store().HasKey("VibratorEnable"));
  OpenPanel();
  StepFrames(1);
  EXPECT_EQ(Icon(), "vibrate_on");  // first launch: no entry means on

  // Start-up can already have added taps, so the counts are relative: with 1 before, switching off
  // must leave 1 and switching on must give 2.
  int before = taps();
  Click(ScreenCentre(*Toggle()));
  // The fallback of -1 tells a missing entry from a stored 0.
  EXPECT_EQ(store().GetInt("VibratorEnable", -1), 0);
  EXPECT_EQ(Icon(), "vibrate_off");
  EXPECT_EQ(taps(), before);
  EXPECT_TRUE(Panel()->activeSelf());

  Click(ScreenCentre(*Toggle()));
  EXPECT_EQ(store().GetInt("VibratorEnable", -1), 1);
  EXPECT_EQ(Icon(), "vibrate_on");
  EXPECT_EQ(taps(), before + 1);
  EXPECT_EQ(haptics().played.back(), engine::HapticKind::Selection);
}

TEST_F(ShellTest, AStoredOffSwitchShowsTheOffIconAndGivesNoTaps) {
  Start();
  // Restart saves the store before it drops the World, so the second start reads this 0.
  store().SetInt("VibratorEnable", 0);
  Restart();
  EXPECT_EQ(taps(), 0);  // not even the start-up tap
  Hud("SettingPanel")->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Hud("SettingPanel/VibratorBtn")->GetComponent<engine::Image>()->sprite.name, "vibrate_off");
  StepSeconds(0.5f);
  PressKey(engine::Key::C);
  // The label proves that the key did earn its 100 coins, so the unchanged tap count is not for
  // want of an event.
  EXPECT_EQ(CoinLabel()->text, "100");
  EXPECT_EQ(taps(), 0);
}

TEST_F(ShellTest, OnAPadTheVibrationToggleHidesItself) {
  // The device is set before the game starts, so start-up code already sees the pad.
  Start([](engine::World& w) { w.SetDevice(std::make_unique<engine::FixedDevice>("iPad7,5")); });
  Hud("SettingPanel")->SetActive(true);
  StepFrames(1);
  engine::GameObject* toggle = Hud("SettingPanel/VibratorBtn");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->activeSelf());
  EXPECT_EQ(game::VibratorManager::subscriberCount(), 0u);
}

}  // namespace
}  // namespace shell_test
