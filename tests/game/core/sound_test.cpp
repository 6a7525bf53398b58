// The sound switch and the effects the wallet plays, heard through a recording audio backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/audio.h"
#include "engine/ui/image.h"
#include "game/core/m_coin.h"
#include "game/core/sound_effects.h"
#include "game/core/sound_manager.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::Sfx;

// Collects one coin in every physics step and notes the steps in which the ding sounded.
class CoinEveryStep final : public engine::Component {
 public:
  std::vector<int> dingSteps;

 protected:
  void FixedUpdate() override {
    ++step_;
    auto& audio = dynamic_cast<engine::RecordingAudio&>(*world().GetService<engine::Audio>());
    std::size_t before = audio.played.size();
    game::M_Coin::GetCoin(world(), 1);
    if (audio.played.size() > before) dingSteps.push_back(step_);
  }

 private:
  int step_ = 0;
};

class SoundTest : public ShellTest {
 protected:
  static void WithAudio(engine::World& w) { w.SetService<engine::Audio>(std::make_unique<engine::RecordingAudio>()); }
  void SetUp() override {
    Start(WithAudio);
    StepSeconds(0.5f);
  }
  engine::RecordingAudio& audio() {
    return dynamic_cast<engine::RecordingAudio&>(*world().GetService<engine::Audio>());
  }
  std::vector<Sfx> Heard() {
    std::vector<Sfx> heard;
    for (const auto& play : audio().played) heard.push_back(static_cast<Sfx>(play.clip));
    return heard;
  }
  engine::GameObject* Toggle() { return Hud("SettingPanel/SoundBtn"); }
  std::string Icon() { return Toggle()->GetComponent<engine::Image>()->sprite.name; }
  void OpenPanel() {
    Click(ScreenCentre(*Hud("SettingButton")));
    ASSERT_TRUE(Hud("SettingPanel")->activeSelf());
    StepFrames(1);
  }
};

TEST_F(SoundTest, StartUpMakesEveryEffectOnceAndPlaysNothing) {
  ASSERT_EQ(audio().loaded.size(), static_cast<std::size_t>(game::kSfxCount));
  for (int i = 0; i < game::kSfxCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(audio().loaded[i].clip, i);
    EXPECT_GT(audio().loaded[i].samples, 0u);
    EXPECT_EQ(audio().loaded[i].maxVoices, game::SettingsOf(static_cast<Sfx>(i)).maxVoices);
  }
  EXPECT_TRUE(audio().played.empty());  // showing the stored balance is silent
}

TEST_F(SoundTest, EarningDingsAndPayingTicks) {
  const struct {
    int coins;
    std::vector<Sfx> heard;
  } cases[] = {{1, {Sfx::CoinGet}}, {-1, {Sfx::CoinPay}}, {-3, {Sfx::CoinPay}}, {0, {}}, {100, {Sfx::CoinGet}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    StepSeconds(0.5f);
    audio().played.clear();
    game::M_Coin::GetCoin(world(), c.coins);
    EXPECT_EQ(Heard(), c.heard);
  }
  StepSeconds(0.5f);
  audio().played.clear();
  PressKey(engine::Key::C);
  EXPECT_EQ(Heard(), std::vector<Sfx>{Sfx::CoinGet});
}

TEST_F(SoundTest, RepeatsOfOneEffectAreDroppedUntilItsIntervalHasPassed) {
  // A burst in one frame: one ding, and a tick that the ding does not hold back.
  for (int i = 0; i < 5; ++i) game::M_Coin::GetCoin(world(), 1);
  game::M_Coin::GetCoin(world(), -1);
  EXPECT_EQ(Heard(), (std::vector<Sfx>{Sfx::CoinGet, Sfx::CoinPay}));

  // A pile at full speed, a coin every physics step: the ding comes back every fourth step
  // (0.08 s), never sooner.
  audio().played.clear();
  auto* pile = world().CreateObject("Pile")->AddComponent<CoinEveryStep>();
  StepFixed(25);
  ASSERT_GE(pile->dingSteps.size(), 6u);
  for (std::size_t i = 1; i < pile->dingSteps.size(); ++i) {
    EXPECT_EQ(pile->dingSteps[i] - pile->dingSteps[i - 1], 4) << i;
  }
}

TEST_F(SoundTest, TheSoundToggleSwitchesTheStoreTheIconAndConfirmsOnlyTurningOn) {
  ASSERT_FALSE(store().HasKey("SoundEnable"));
  OpenPanel();
  ASSERT_NE(Toggle(), nullptr);
  EXPECT_EQ(Icon(), "sound_on");  // first launch: no entry means on

  Click(ScreenCentre(*Toggle()));
  EXPECT_EQ(store().GetInt("SoundEnable", -1), 0);
  EXPECT_EQ(Icon(), "sound_off");
  EXPECT_TRUE(Hud("SettingPanel")->activeSelf());
  game::M_Coin::GetCoin(world(), 1);
  EXPECT_TRUE(audio().played.empty());
  EXPECT_EQ(store().GetInt("Coin"), 1);  // the wallet goes on without sound

  Click(ScreenCentre(*Toggle()));
  EXPECT_EQ(store().GetInt("SoundEnable", -1), 1);
  EXPECT_EQ(Icon(), "sound_on");
  EXPECT_EQ(Heard(), std::vector<Sfx>{Sfx::Click});
}

TEST_F(SoundTest, SwitchedOffSoundStaysOffAfterARestart) {
  OpenPanel();
  Click(ScreenCentre(*Toggle()));
  Restart(WithAudio);
  StepSeconds(0.5f);
  game::M_Coin::GetCoin(world(), 1);
  EXPECT_TRUE(audio().played.empty());
  Hud("SettingPanel")->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Icon(), "sound_off");
  EXPECT_FALSE(game::SoundManager::SoundEnable(world()));
}

TEST_F(ShellTest, WithoutAnAudioDeviceTheGamePlaysOnSilentlyAndQuietly) {
  Start();
  StepSeconds(0.5f);
  game::M_Coin::GetCoin(world(), 1);
  game::M_Coin::GetCoin(world(), -1);
  Hud("SettingPanel")->SetActive(true);
  StepFrames(1);
  Click(ScreenCentre(*Hud("SettingPanel/SoundBtn")));
  EXPECT_EQ(store().GetInt("SoundEnable", -1), 0);  // the switch still works and is kept
  EXPECT_EQ(store().GetInt("Coin"), 0);
  for (const engine::LogLine& line : world().log().Lines()) {
    EXPECT_EQ(line.text.find("ound"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("udio"), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace shell_test
