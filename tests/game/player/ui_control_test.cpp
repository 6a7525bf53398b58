/*
 * Checks the on-screen joystick through scripted presses, drags and touches. A press first settles
 * whether it landed on UI, which sets UI_Manager::InUI; if it did not, the base and knob circles
 * open at the press point and later drags set speed and direction from the distance between base
 * and thumb. Positions are in canvas units, with a radius of 50. Several tests depend on which
 * frame an event falls in, because the base moves along the direction of the frame before.
 */
#include <cmath>

#include "game/core/ui_manager.h"
#include "tests/game/player/player_fixture.h"

namespace player_test {
namespace {

using engine::vec2;
using engine::vec3;

void ExpectAt(const engine::Transform& t, vec2 canvasLocal) {
  EXPECT_FLOAT_EQ(t.localPosition().x, canvasLocal.x);
  EXPECT_FLOAT_EQ(t.localPosition().y, canvasLocal.y);
  EXPECT_FLOAT_EQ(t.localPosition().z, 0.0f);
}

using JoystickTest = PlayerTest;

TEST_F(JoystickTest, FirstFrameOfAPressShowsBothCirclesAtThePressPointAtRest) {
  Press(Screen({160.0f, -460.0f}));
  EXPECT_FALSE(game::UI_Manager::InUI);
  EXPECT_EQ(Label(), "out");
  EXPECT_TRUE(Base().gameObject().activeSelf());
  EXPECT_TRUE(Knob().gameObject().activeSelf());
  ExpectAt(Base(), {160.0f, -460.0f});
  ExpectAt(Knob(), {160.0f, -460.0f});
  // The thumb is still on the base, so there is no deflection until a later frame moves it.
  EXPECT_EQ(joystick->speed, 0.0f);
  EXPECT_EQ(joystick->GetDir(), vec3(0.0f));
}

TEST_F(JoystickTest, InsideTheRadiusTheKnobFollowsTheThumbAndSpeedIsTheShareOfTheRadius) {
  const vec2 base{-100.0f, 200.0f};
  Press(Screen(base));
  Drag(Screen(base + vec2(-12.0f, 16.0f)));  // 20 units away
  ExpectAt(Base(), base);
  ExpectAt(Knob(), base + vec2(-12.0f, 16.0f));
  // 20 of 50 units gives 0.4. GetDir carries that share as its length: the unit direction (-0.6,
  // 0.8) times 0.4 is (-0.24, 0.32).
  EXPECT_FLOAT_EQ(joystick->speed, 0.4f);
  EXPECT_FLOAT_EQ(joystick->GetDir().x, -0.24f);
  EXPECT_FLOAT_EQ(joystick->GetDir().y, 0.32f);
}

// Exactly on the radius is outside: the base steps along last frame's direction. Inside, it would
// have stayed and the knob would read 50 units from it.
TEST_F(JoystickTest, AThumbExactlyFiftyUnitsAwayTakesTheOutsideBranch) {
  Press(Screen({0.0f, 0.0f}));
  Drag(Screen({3.0f, 4.0f}));    // dir (3, 4)
  Drag(Screen({30.0f, 40.0f}));  // 50 from the base
  EXPECT_EQ(joystick->speed, 1.0f);
  // The knob is placed from the base's old position: (0, 0) plus 50 along (0.6, 0.8).
  ExpectAt(Knob(), {30.0f, 40.0f});  // on the rim, on the thumb's side
  ExpectAt(Base(), {3.0f, 4.0f});    // 5 units along (3, 4)
  // dir is taken after the base has stepped: (30, 40) - (3, 4) = (27, 36), which is 45 long and
  // not 50.
  EXPECT_FLOAT_EQ(joystick->dir.x, 27.0f);
  EXPECT_FLOAT_EQ(joystick->dir.y, 36.0f);
}

TEST_F(JoystickTest, DraggingFarKeepsTheKnobOnTheRimWithTheBaseTrailingFiveUnitsAFrame) {
  Press(Screen({0.0f, 0.0f}));
  // The base steps along the previous frame's direction, so without this drag it would have none
  // to follow in the first pass of the loop.
  Drag(Screen({10.0f, 0.0f}));  // a direction to follow
  const vec2 thumb{400.0f, 0.0f};
  float previousBase = Base().localPosition().x;
  // 20 steps of 5 bring the base to 100, still 300 short of the thumb, so every pass stays outside
  // the radius.
  for (int frame = 0; frame < 20; ++frame) {
    Drag(Screen(thumb));
    const float base = Base().localPosition().x;
    EXPECT_FLOAT_EQ(base - previousBase, 5.0f) << "frame " << frame;
    // The rim is measured from where the base stood before this frame's step, which leaves the
    // knob 45 from the new base.
    EXPECT_FLOAT_EQ(Knob().localPosition().x, previousBase + 50.0f) << "frame " << frame;
    EXPECT_EQ(Base().localPosition().y, 0.0f);
    EXPECT_EQ(joystick->speed, 1.0f);
    // 45 of 50 units gives 0.9, although speed reads a full 1. Code that multiplies by GetDir
    // therefore moves at nine tenths.
    EXPECT_NEAR(glm::length(joystick->GetDir()), 0.9f, 1e-5f);
    previousBase = base;
  }
  // Back inside the radius the base stops.
  const float base = Base().localPosition().x;
  Drag(Screen({base + 20.0f, 0.0f}));
  EXPECT_FLOAT_EQ(Base().localPosition().x, base);
  EXPECT_FLOAT_EQ(joystick->speed, 0.4f);
}

TEST_F(JoystickTest, ReleaseStopsAtOnceAndClosesBothCirclesButKeepsTheDirection) {
  Press(Screen({0.0f, 0.0f}));
  Drag(Screen({0.0f, 30.0f}));
  ASSERT_GT(joystick->speed, 0.0f);
  Release(Screen({0.0f, 30.0f}));
  EXPECT_EQ(joystick->speed, 0.0f);
  for (engine::Transform* t : {&Base(), &Knob()}) {
    EXPECT_FALSE(t->gameObject().activeSelf());
    ExpectAt(*t, {0.0f, 0.0f});
  }
  // 30 of 50 units, left over from the last drag. After a release speed is what tells that the
  // stick is at rest, not GetDir.
  EXPECT_FLOAT_EQ(joystick->GetDir().y, 0.6f);
}

TEST_F(JoystickTest, APressOnAButtonShowsNothingAndSlidingOffTracksFromThePressPoint) {
  // A touch is needed here: its moves repeat the UI test, which a plain mouse drag does not.
  TouchBegin(kButtonAt);
  EXPECT_TRUE(game::UI_Manager::InUI);
  EXPECT_EQ(Label(), "on");
  TouchMove(kButtonAt + vec2(20.0f, 0.0f));  // still on the button
  EXPECT_TRUE(game::UI_Manager::InUI);
  EXPECT_FALSE(Base().gameObject().activeSelf());
  EXPECT_FALSE(Knob().gameObject().activeSelf());
  EXPECT_EQ(joystick->speed, 0.0f);

  // The button is 200 high, so its edge lies 100 below the centre and this point is 30 past it.
  const vec2 off = kButtonAt + vec2(0.0f, -130.0f);  // below the button's bottom edge
  TouchMove(off);
  EXPECT_FALSE(game::UI_Manager::InUI);
  EXPECT_EQ(Label(), "out");
  EXPECT_TRUE(Base().gameObject().activeSelf());
  const vec2 pressLocal = kButtonAt - kScreenCentre;
  ExpectAt(Base(), pressLocal);
  // The finger is 130 from the press point, beyond the radius, so the knob stops at 740 - 50 =
  // 690.
  ExpectAt(Knob(), pressLocal + vec2(0.0f, -50.0f));  // on the rim towards the finger
  EXPECT_EQ(joystick->speed, 1.0f);
}

TEST_F(JoystickTest, ThePressTestHoldsBetweenPressesAndTouchMoves) {
  Press(kButtonAt);
  ASSERT_TRUE(game::UI_Manager::InUI);
  Drag(Screen({0.0f, 0.0f}));  // a mouse drag is no new press: still blocked
  EXPECT_TRUE(game::UI_Manager::InUI);
  EXPECT_FALSE(Base().gameObject().activeSelf());
  Release(Screen({0.0f, 0.0f}));
  // A fresh press repeats the UI test, and that lifts the block.
  Press(Screen({0.0f, 0.0f}));
  EXPECT_FALSE(game::UI_Manager::InUI);
  EXPECT_TRUE(Base().gameObject().activeSelf());
}

TEST_F(JoystickTest, WhileATouchRestsAMousePressAsksAboutTheFirstFinger) {
  world.input().QueueTouch(0, engine::TouchPhase::Began, kButtonAt);
  Frame();
  Frame();  // the finger now rests on the button
  // The mouse lands clear of the button, so InUI can be true only on account of the finger.
  world.input().QueueMouseDown(0, Screen({0.0f, 0.0f}));
  Frame();
  EXPECT_TRUE(game::UI_Manager::InUI);
}

TEST_F(JoystickTest, IsOverUiAndroidAnswersOnlyForATouchThatBeganOrMoved) {
  struct Case {
    const char* name;
    bool touch;
    engine::TouchPhase phase;
    vec2 at;
    bool expected;
  };
  const Case cases[] = {
      {"no touch", false, engine::TouchPhase::Began, kButtonAt, false},
      {"began on the button", true, engine::TouchPhase::Began, kButtonAt, true},
      {"began on the playfield", true, engine::TouchPhase::Began, kScreenCentre, false},
      {"resting on the button", true, engine::TouchPhase::Stationary, kButtonAt, false},
  };
  for (const Case& c : cases) {
    if (c.touch) {
      world.input().QueueTouch(0, engine::TouchPhase::Began, c.at);
      // The resting phase is not queued directly; it comes from a frame that passes with no new
      // touch event.
      if (c.phase == engine::TouchPhase::Stationary) Frame();
    }
    Frame();
    EXPECT_EQ(joystick->IsOverUi_Android(), c.expected) << c.name;
    // Lifts the finger and lets a frame pass, so the next case does not inherit this one's touch.
    world.input().QueueTouch(0, engine::TouchPhase::Ended, c.at);
    Frame();
  }
}

}  // namespace
}  // namespace player_test
