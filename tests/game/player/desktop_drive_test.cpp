/*
 * Checks that keys and a gamepad stick drive the character as the on-screen joystick does. One
 * table test feeds scripted input straight to DesktopDrive::Read; the others run the whole player
 * and compare positions before and after. The joystick's own full-deflection walk is measured
 * first and serves as the yardstick, so no distance is written down twice. The last two tests
 * cover what earlier mouse input leaves behind: the UI flag and an old drag direction.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/ui_manager.h"
#include "game/player/desktop_drive.h"
#include "tests/game/player/player_fixture.h"

namespace player_test {
namespace {

using engine::Key;
using engine::vec2;
using engine::vec3;

class DesktopDriveTest : public PlayerTest {
 protected:
  DesktopDriveTest() { frameTime = engine::Time::kFixedDeltaTime; }  // one frame, one physics step

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }

  // How far a thumb held just inside the joystick's rim to the screen's right carries the character
  // over `frames` frames after the press (the first of them, like a key's, only starts the walk):
  // the distance keys and the gamepad are measured against.
  float FullStickDistance(int frames) {
    MakePlayer();
    const vec3 start = player->transform().position();
    // Past the rim the joystick's base is dragged along and later steps shrink to 0.9 of a full
    // one. Staying just inside keeps the deflection steady at practically 1.
    const vec2 rim(game::UI_Control::kRadius * 0.9999f, 0.0f);
    Press(Screen({0.0f, 0.0f}));
    for (int i = 0; i < frames; ++i) Drag(Screen(rim));
    const float distance = player->transform().position().x - start.x;
    Release(Screen(rim));
    world.Destroy(&player->gameObject());
    Frame();
    return distance;
  }
};

TEST(DesktopDriveRead, KeysGiveAUnitDirectionAndTheStickItsDeflection) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    vec2 stick;
    bool drives;
    vec2 dir;
    float speed;
  };
  const float d = 1.0f / std::sqrt(2.0f);
  // The direction keeps the stick's deflection as its length, so half a stick gives length 0.5 and
  // speed 0.5. A corner, (1, 1), is 1.41 long and is cut to length 1, about (0.71, 0.71).
  const Case cases[] = {
      {"D", {Key::D}, {}, true, {1, 0}, 1},
      {"right arrow", {Key::Right}, {}, true, {1, 0}, 1},
      {"W", {Key::W}, {}, true, {0, 1}, 1},
      {"down arrow", {Key::Down}, {}, true, {0, -1}, 1},
      {"A and W: a diagonal as fast as a line", {Key::A, Key::W}, {}, true, {-d, d}, 1},
      {"left and right cancel", {Key::Left, Key::Right}, {}, false, {}, 0},
      {"keys win over the stick", {Key::A}, {0.0f, 1.0f}, true, {-1, 0}, 1},
      {"half a stick", {}, {0.5f, 0.0f}, true, {0.5f, 0}, 0.5f},
      {"stick up", {}, {0.0f, 1.0f}, true, {0, 1}, 1},
      {"a stick's corner reads as its rim", {}, {1.0f, 1.0f}, true, {d, d}, 1},
      {"a resting stick's drift", {}, {0.1f, -0.1f}, false, {}, 0},
      {"nothing", {}, {}, false, {}, 0},
  };
  for (const Case& c : cases) {
    engine::Input input;
    for (Key k : c.keys) input.QueueKeyDown(k);
    input.QueueLeftStick(c.stick);
    // Queued events become readable state only here; the fresh Input per case keeps keys from
    // carrying over.
    input.BeginFrame();
    const auto drive = game::DesktopDrive::Read(input);
    ASSERT_EQ(drive.has_value(), c.drives) << c.what;
    // The assertion above has already settled that this case expects no drive.
    if (!drive) continue;
    EXPECT_NEAR(drive->dir.x, c.dir.x, 1e-6f) << c.what;
    EXPECT_NEAR(drive->dir.y, c.dir.y, 1e-6f) << c.what;
    EXPECT_EQ(drive->dir.z, 0.0f) << c.what;
    EXPECT_NEAR(drive->speed, c.speed, 1e-6f) << c.what;
  }
}

TEST_F(DesktopDriveTest, HoldingDOrTheRightArrowOrAFullStickWalksAsFarAsAFullJoystick) {
  constexpr int kSecond = 50;  // physics steps
  const float thumb = FullStickDistance(kSecond);
  // 49 steps of 0.24 make about 11.76; the bound only makes sure the yardstick itself walked.
  ASSERT_GT(thumb, 5.0f);
  struct Case {
    const char* what;
    Key key;
    vec2 stick;
  };
  for (const Case c : {Case{"D", Key::D, {}}, Case{"right arrow", Key::Right, {}},
                       Case{"gamepad", Key::Unknown, {1.0f, 0.0f}}}) {
    MakePlayer();
    const vec3 start = player->transform().position();
    // Key::Unknown marks the gamepad row, which presses no key.
    if (c.key != Key::Unknown) world.input().QueueKeyDown(c.key);
    world.input().QueueLeftStick(c.stick);
    Run(kSecond);
    const vec3 walked = player->transform().position() - start;
    // The thumb's 0.9999 costs about 0.001 over the walk, well within 0.01, while one missing step
    // of 0.24 would fail.
    EXPECT_NEAR(walked.x, thumb, 0.01f) << c.what;
    EXPECT_NEAR(walked.z, 0.0f, 1e-5f) << c.what;
    EXPECT_TRUE(Anm().GetBool("Walk")) << c.what;
    EXPECT_NEAR(Body().forward().x, 1.0f, 1e-3f) << c.what;
    // The on-screen joystick stays hidden while keys or a stick drive.
    EXPECT_FALSE(Base().gameObject().activeSelf()) << c.what;
    EXPECT_FALSE(Knob().gameObject().activeSelf()) << c.what;

    if (c.key != Key::Unknown) world.input().QueueKeyUp(c.key);
    world.input().QueueLeftStick(vec2(0.0f));
    Frame();
    EXPECT_FALSE(player->move) << c.what;
    EXPECT_FALSE(Anm().GetBool("Walk")) << c.what;
    const vec3 stopped = player->transform().position();
    Run(10);
    EXPECT_EQ(player->transform().position(), stopped) << c.what;
    world.Destroy(&player->gameObject());
    Frame();
  }
}

TEST_F(DesktopDriveTest, KeysStillDriveAfterAPressOnAButton) {
  MakePlayer();
  Press(kButtonAt);
  Release(kButtonAt);
  // The flag outlives the release, and while it is set a drag doesn't move the character; keys
  // must not depend on it.
  ASSERT_TRUE(game::UI_Manager::InUI);
  const vec3 start = player->transform().position();
  world.input().QueueKeyDown(Key::W);
  Run(20);
  EXPECT_GT(player->transform().position().z, start.z + 2.0f);
}

TEST_F(DesktopDriveTest, LettingGoOfTheKeysNeverStepsAlongAnOldDrag) {
  MakePlayer();
  // An earlier drag to the left leaves its direction in the joystick.
  Press(Screen({0.0f, 0.0f}));
  for (int i = 0; i < 5; ++i) Drag(Screen({-40.0f, 0.0f}));
  Release(Screen({-40.0f, 0.0f}));
  world.input().QueueKeyDown(Key::W);
  Run(10);
  // Taken before the key comes up, so even the frame of the release may not add a step.
  const vec3 before = player->transform().position();
  world.input().QueueKeyUp(Key::W);
  Run(5);
  EXPECT_EQ(player->transform().position(), before);
}

}  // namespace
}  // namespace player_test
