#pragma once

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/player/player_move.h"
#include "game/player/ui_control.h"

namespace player_test {

// A world with a screen canvas, its UI camera and the real joystick on it, and one button. The
// screen is the reference 1080 x 1920, so one canvas unit is one pixel and the canvas origin is the
// screen centre. Input goes in through scripted frames.
class PlayerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr engine::vec2 kScreenCentre{540.0f, 960.0f};
  static constexpr engine::vec2 kButtonAt{540.0f, 1700.0f};  // screen point inside the button

  PlayerTest();
  ~PlayerTest() override;

  // A screen point from a canvas-local one.
  static engine::vec2 Screen(engine::vec2 canvasLocal) { return canvasLocal + kScreenCentre; }

  // One frame each: the mouse goes down, moves, comes up at that screen point.
  void Press(engine::vec2 screen);
  void Drag(engine::vec2 screen);
  void Release(engine::vec2 screen);
  void Frame();

  // A finger as the platform reports it: a touch and the mouse it is mirrored to.
  void TouchBegin(engine::vec2 screen);
  void TouchMove(engine::vec2 screen);

  // The player template under `parent`, with a save record whose first upgrade still owes
  // `speedUpgradePrice`.
  game::PlayerMove& MakePlayer(int speedUpgradePrice = 15, engine::Transform* parent = nullptr);
  engine::Animator& Anm() const { return *player->anm; }
  engine::Transform& Body() const { return *player->body; }
  engine::Transform& CameraView() const { return player->mainCamera->transform(); }
  // Active, enabled cameras in the scene.
  int ActiveCameras() const;

  engine::Transform& Base() const;
  engine::Transform& Knob() const;
  std::string Label() const;

  engine::World world;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* button = nullptr;
  game::UI_Control* joystick = nullptr;
  game::PlayerMove* player = nullptr;
  float frameTime = kFrame;
};

}  // namespace player_test
