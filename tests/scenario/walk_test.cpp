// The running game steered with the joystick: how far a drag walks, the press test shared with the
// settings panel, the level's walls, a replayed level and a second start.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/production_test_level.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/ui_manager.h"
#include "game/game_start.h"
#include "game/npc/ai_all_pos.h"
#include "game/player/camera_back.h"
#include "game/player/player_move.h"
#include "game/player/ui_control.h"
#include "game/production/put_down.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec2;
using engine::vec3;

class WalkTest : public ScenarioTest {
 protected:
  // The production test level, whose walls and stations the walks measure.
  WalkTest() : ScenarioTest(std::string(game::kProductionTestLevel)) {
    Seconds(0.5f);  // the first frames start everything and settle the camera
  }

  long Steps() const { return world->time().fixedStepCount; }
  game::UI_Control& Joystick() const { return *game::UI_Control::ui_Control; }
  engine::GameObject& Base() const { return Joystick().bigCircle->gameObject(); }
  // Active, enabled cameras in the scene (an active camera has always woken).
  int ActiveCameras() const {
    int count = 0;
    for (const engine::Ref<engine::Camera>& camera : engine::Camera::Woken(*world)) {
      if (camera && camera->isActiveAndEnabled()) ++count;
    }
    return count;
  }
  std::string PressLabel() const { return Joystick().pressLabel->text; }
};

TEST_F(WalkTest, ADragRightForTwoSecondsWalksAlongXByTheStickDistance) {
  const vec3 start = PlayerRoot().transform().position();
  Press(kThumbAnchor);
  MoveTo(kThumbAnchor + vec2(300.0f, 0.0f));  // far outside the 50-unit radius
  // Walking starts with the frame after the drag. Its steps still see the knob on the rim (full
  // deflection); from then on the base trails the thumb 5 units a frame and the knob stays 45
  // units ahead of it: 0.9 of a full step. The release frame's steps run before it is seen.
  const long walkFrom = Steps();
  Frame();
  const long fullSteps = Steps() - walkFrom;
  Frames(118);  // the thumb is held for 120 frames, two seconds
  Release();
  const long steps = Steps() - walkFrom;
  ASSERT_NEAR(static_cast<double>(steps), 100.0, 1.0);  // two seconds of 0.02 s steps

  const float stepLength = Player().moveSpeed();
  ASSERT_FLOAT_EQ(stepLength, game::PlayerMove::kMoveSpeed);  // a new record owes the speed upgrade
  const float expected =
      stepLength * (1.0f * static_cast<float>(fullSteps) + 0.9f * static_cast<float>(steps - fullSteps));
  const vec3 moved = PlayerRoot().transform().position() - start;
  EXPECT_NEAR(moved.x, expected, 1e-3f);
  EXPECT_NEAR(moved.x, 21.6f, 0.25f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
  EXPECT_EQ(moved.y, 0.0f);  // the floor under it never blocks or lifts it

  // It stopped on the release and turned toward where it walked; the stick is closed.
  const vec3 stopped = PlayerRoot().transform().position();
  Frames(30);
  EXPECT_EQ(PlayerRoot().transform().position(), stopped);
  EXPECT_GT(Player().body->forward().x, 0.99f);
  EXPECT_FALSE(Base().activeSelf());
  EXPECT_EQ(Joystick().speed, 0.0f);
}

TEST_F(WalkTest, TheHudPublishesItsJoystickWhichAloneRunsThePressTest) {
  game::UI_Manager& hud = *game::M_Main::ui;
  ASSERT_NE(game::UI_Control::ui_Control.get(), nullptr);
  EXPECT_EQ(hud.UI_Control.get(), game::UI_Control::ui_Control.get());
  EXPECT_FALSE(hud.pressTest);
  // Drawn last, over the rest of the HUD.
  const engine::Transform& canvas = *hud.transform().GetChild(game::UI_Manager::kCanvasChild);
  EXPECT_EQ(canvas.GetChild(canvas.childCount() - 1), &Joystick().transform());

  // A press on the settings button belongs to the UI: dragged away from it, it walks nothing and
  // shows no stick; released on it, it opens the panel.
  const vec3 start = PlayerRoot().transform().position();
  const vec2 button = ScreenCentre(*Hud("SettingButton"));
  Press(button);
  EXPECT_TRUE(game::UI_Manager::InUI);
  EXPECT_EQ(PressLabel(), "on");
  for (int i = 1; i <= 30; ++i) MoveTo(button - vec2(10.0f * static_cast<float>(i), 0.0f));
  EXPECT_FALSE(Base().activeSelf());
  Release();
  EXPECT_EQ(PlayerRoot().transform().position(), start);
  EXPECT_FALSE(Hud("SettingPanel")->activeSelf());
  Press(button);
  Release();
  EXPECT_TRUE(Hud("SettingPanel")->activeSelf());
  EXPECT_EQ(PlayerRoot().transform().position(), start);

  // A press on the playfield is the player's: it closes the panel and the drag walks.
  Press(kThumbAnchor);
  EXPECT_FALSE(game::UI_Manager::InUI);
  EXPECT_EQ(PressLabel(), "out");
  EXPECT_TRUE(Base().activeSelf());
  for (int i = 0; i < 30; ++i) MoveTo(kThumbAnchor + vec2(0.0f, 40.0f));
  Release();
  EXPECT_FALSE(Hud("SettingPanel")->activeSelf());
  EXPECT_GT(PlayerRoot().transform().position().z, start.z + 1.0f);
}

TEST_F(WalkTest, TheWallsKeepTheCharacterOnTheFloor) {
  using namespace game::test_level;
  constexpr float kRadius = 0.45f;  // the player's solid capsule
  const vec3 floorCentre = Level().transform().TransformPoint(kFloorCentre);
  const struct {
    const char* wall;
    vec2 thumb;
    vec3 axis;
    float edge;  // of the floor along `axis`, from its centre
  } cases[] = {
      {"west", vec2(-45.0f, 0.0f), vec3(-1.0f, 0.0f, 0.0f), kFloorSize.x * 0.5f},
      {"south", vec2(0.0f, -45.0f), vec3(0.0f, 0.0f, -1.0f), kFloorSize.y * 0.5f},
      {"east", vec2(45.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), kFloorSize.x * 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wall);
    Press(kThumbAnchor);
    for (int i = 0; i < 60 * 7; ++i) MoveTo(kThumbAnchor + c.thumb);  // far longer than the way there
    Release();
    const float reach = glm::dot(PlayerRoot().transform().position() - floorCentre, c.axis);
    EXPECT_LE(reach, c.edge - kRadius + 0.01f);
    EXPECT_GT(reach, c.edge - kRadius - 0.05f);  // it did walk up to the wall
  }
}

TEST_F(WalkTest, AReplayedLevelBringsTheOnlyCameraAndAPlayerTheJoystickWalks) {
  const engine::Ref<engine::GameObject> oldPlayer(&PlayerRoot());
  Press(kThumbAnchor);
  for (int i = 0; i < 30; ++i) MoveTo(kThumbAnchor + vec2(45.0f, 0.0f));
  Release();

  game::M_Level::NextLevel(*world);
  Frames(2);
  EXPECT_EQ(ActiveCameras(), 1);
  ASSERT_NE(&PlayerRoot(), oldPlayer.get());
  engine::GameObject* level = game::M_Main::level->insLevel.get();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(PlayerRoot().transform().IsChildOf(level->transform()));
  EXPECT_EQ(game::AIAllPos::aipos->desks[0].get(), level->GetComponentInChildren<game::PutDown>());
  const vec3 start = PlayerRoot().transform().position();
  EXPECT_EQ(start, level->transform().TransformPoint(game::test_level::kPlayerAt));

  Press(kThumbAnchor);
  for (int i = 0; i < 30; ++i) MoveTo(kThumbAnchor + vec2(0.0f, 45.0f));
  Release();
  EXPECT_GT(PlayerRoot().transform().position().z, start.z + 2.0f);
  Seconds(3.0f);  // the old level is gone for good
  EXPECT_EQ(ActiveCameras(), 1);
}

TEST_F(WalkTest, ANewGameStartsFromTheClassDefaultsOfTheCameraReturn) {
  // The return flight's class-wide clock is left mid-flight by this game.
  game::CameraBack::BackTrans(*world, 5.0f);
  game::CameraBack::backing = false;
  engine::World next;
  next.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  ASSERT_NE(game::StartGame(next, game::GameSetup{data.path().string()}), nullptr);
  EXPECT_TRUE(game::CameraBack::backing);  // so the first frame puts the camera on its follow point
  EXPECT_EQ(game::CameraBack::backNeedTime, 0.0f);
  EXPECT_EQ(game::CameraBack::startTime, 0.0f);
  EXPECT_EQ(game::CameraBack::areadyTime, 0.0f);
  ASSERT_NE(game::UI_Control::ui_Control.get(), nullptr);
  EXPECT_EQ(&game::UI_Control::ui_Control->world(), &next);
  game::ResetAllStatics();
}

}  // namespace
}  // namespace scenario
