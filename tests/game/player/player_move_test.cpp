#include <cmath>
#include <functional>

#include "engine/physics/collider.h"
#include "game/core/ui_manager.h"
#include "tests/game/player/player_fixture.h"

namespace player_test {
namespace {

using engine::vec2;
using engine::vec3;

// One frame is one physics step here, so distances per frame are distances per step.
class PlayerMoveTest : public PlayerTest {
 protected:
  PlayerMoveTest() { frameTime = engine::Time::kFixedDeltaTime; }

  // Presses at the screen centre and holds the thumb `offset` canvas units away.
  void HoldAt(vec2 offset, int frames) {
    Press(Screen({0.0f, 0.0f}));
    for (int i = 0; i < frames; ++i) Drag(Screen(offset));
  }
};

TEST_F(PlayerMoveTest, ATapNeverMovesTheCharacter) {
  MakePlayer();
  const vec3 start = player->transform().position();
  Press(Screen({300.0f, 0.0f}));
  Release(Screen({300.0f, 0.0f}));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(player->move);
  EXPECT_EQ(player->transform().position(), start);
  EXPECT_FALSE(Anm().GetBool("Walk"));
}

TEST_F(PlayerMoveTest, TheStepLengthFollowsTheFirstUpgradeInTheSaveRecord) {
  struct Case {
    int price;
    float fullStep;
  };
  for (const Case c : {Case{15, 0.24f}, Case{1, 0.24f}, Case{0, 0.32f}, Case{-5, 0.32f}}) {
    MakePlayer(c.price);
    EXPECT_FLOAT_EQ(player->moveSpeed(), c.fullStep);
    HoldAt({40.0f, 0.0f}, 4);  // inside the radius: a steady deflection of 0.8
    const vec3 before = player->transform().position();
    Drag(Screen({40.0f, 0.0f}));
    const vec3 step = player->transform().position() - before;
    EXPECT_NEAR(step.x, 0.8f * c.fullStep, 1e-5f) << "price " << c.price;
    EXPECT_EQ(step.y, 0.0f);
    EXPECT_NEAR(step.z, 0.0f, 1e-6f);
    Release(Screen({40.0f, 0.0f}));
    world.Destroy(&player->gameObject());
    Frame();
  }
}

TEST_F(PlayerMoveTest, ScreenUpWalksAlongWorldForwardAndTheBodyTurnsThatWayWhileTheRootNeverTurns) {
  MakePlayer();
  HoldAt({0.0f, 30.0f}, 1);  // screen-up first, to turn away from the start
  HoldAt({-30.0f, 0.0f}, 120);
  const vec3 at = player->transform().position();
  EXPECT_LT(at.x, -10.0f);
  EXPECT_NEAR(Body().forward().x, -1.0f, 1e-3f);
  EXPECT_EQ(player->transform().rotation(), engine::math::Identity());
  Release(Screen({-30.0f, 0.0f}));
  HoldAt({0.0f, 30.0f}, 10);
  EXPECT_GT(player->transform().position().z, at.z);
}

TEST_F(PlayerMoveTest, ReleaseSetsSpeedToZeroAtOnceAndStopsTheWalk) {
  MakePlayer();
  HoldAt({400.0f, 0.0f}, 20);
  ASSERT_TRUE(Anm().GetBool("Walk"));
  ASSERT_EQ(Anm().GetFloat("Speed"), 1.0f);
  Release(Screen({400.0f, 0.0f}));
  EXPECT_EQ(Anm().GetFloat("Speed"), 0.0f);
  EXPECT_FALSE(Anm().GetBool("Walk"));
  const vec3 stopped = player->transform().position();
  for (int i = 0; i < 30; ++i) {
    Frame();
    EXPECT_EQ(Anm().GetFloat("Speed"), 0.0f);
  }
  EXPECT_EQ(player->transform().position(), stopped);
}

// Two seconds of a steady far drag: the base is dragged, so each step is 0.9 of the full one.
TEST_F(PlayerMoveTest, TwoSecondsOfAFarDragWalksTheDistanceTheDraggedJoystickGives) {
  MakePlayer();
  Press(Screen({0.0f, 0.0f}));
  Drag(Screen({500.0f, 0.0f}));  // the move starts with this frame; the first step comes next frame
  for (int i = 0; i < 100; ++i) Drag(Screen({500.0f, 0.0f}));
  // Step one sees the rim with a base that has not moved yet (length 1), every later one 0.9.
  EXPECT_NEAR(player->transform().position().x, 0.24f * (1.0f + 0.9f * 99.0f), 1e-3f);
}

TEST_F(PlayerMoveTest, APressOnAButtonNeitherMovesNorTurnsTheCharacter) {
  MakePlayer();
  const vec3 start = player->transform().position();
  Press(kButtonAt);
  for (int i = 0; i < 20; ++i) Drag(Screen({300.0f, 0.0f}));
  EXPECT_TRUE(game::UI_Manager::InUI);
  EXPECT_EQ(player->transform().position(), start);
  EXPECT_EQ(Body().rotation(), engine::math::Identity());
  EXPECT_FALSE(Anm().GetBool("Walk"));
}

// The slow-down tween a new press interrupts is killed: a paused one would keep its pool slot.
TEST_F(PlayerMoveTest, ANewPressKillsTheSlowDownTween) {
  MakePlayer();
  HoldAt({30.0f, 0.0f}, 5);
  const std::size_t idle = world.tweens().activeCount();
  Release(Screen({30.0f, 0.0f}));
  ASSERT_TRUE(player->slowDown.IsActive());
  Press(Screen({0.0f, 0.0f}));
  Drag(Screen({30.0f, 0.0f}));  // the held frame after the press
  EXPECT_FALSE(player->slowDown.IsActive());
  EXPECT_EQ(world.tweens().activeCount(), idle);
}

TEST_F(PlayerMoveTest, TheCameraFollowsFromBehindAndAbove) {
  MakePlayer();
  HoldAt({-20.0f, 45.0f}, 60);
  const vec3 offset = CameraView().position() - player->transform().position();
  EXPECT_NEAR(offset.x, -2.9f, 1e-4f);
  EXPECT_NEAR(offset.y, 32.44f, 1e-4f);
  EXPECT_NEAR(offset.z, -26.87f, 1e-4f);
  // It looks at the character's feet.
  const vec3 toPlayer = glm::normalize(player->transform().position() - CameraView().position());
  EXPECT_NEAR(glm::dot(CameraView().forward(), toPlayer), 1.0f, 1e-5f);
}

TEST_F(PlayerMoveTest, AWallStopsTheCharacter) {
  MakePlayer();
  engine::GameObject* wall = world.CreateObject("Wall");
  wall->transform().SetPosition(vec3(4.0f, 1.0f, 0.0f));
  wall->AddComponent<engine::BoxCollider>()->size = vec3(1.0f, 2.0f, 20.0f);
  HoldAt({400.0f, 0.0f}, 100);
  const float x = player->transform().position().x;
  EXPECT_GT(x, 2.5f);  // it did walk up to the wall
  EXPECT_LE(x, 3.5f - 0.45f + 0.02f);
}

// The walls stop the character by its first solid, active collider as its colliders are now, also
// when they changed while it walked.
TEST_F(PlayerMoveTest, TheWallsStopTheCharacterByTheBodyItHasNow) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& root)> change;
    bool stopped;
  };
  const Case cases[] = {
      {"nothing changed", [](engine::GameObject&) {}, true},
      {"its body switched off",
       [](engine::GameObject& root) { root.GetComponent<engine::CapsuleCollider>()->SetEnabled(false); }, false},
      {"its body made a trigger",
       [](engine::GameObject& root) { root.GetComponent<engine::CapsuleCollider>()->isTrigger = true; }, false},
      {"another body added after the first was switched off",
       [](engine::GameObject& root) {
         auto* first = root.GetComponent<engine::CapsuleCollider>();
         first->SetEnabled(false);
         auto* second = root.AddComponent<engine::CapsuleCollider>();
         second->radius = first->radius;
         second->height = first->height;
         second->center = first->center;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePlayer();
    engine::GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition(vec3(4.0f, 1.0f, 0.0f));
    wall->AddComponent<engine::BoxCollider>()->size = vec3(1.0f, 2.0f, 20.0f);
    HoldAt({400.0f, 0.0f}, 4);
    ASSERT_LT(player->transform().position().x, 2.0f);
    c.change(player->gameObject());
    for (int i = 0; i < 100; ++i) Drag(Screen({400.0f, 0.0f}));
    const float x = player->transform().position().x;
    if (c.stopped) {
      EXPECT_LE(x, 3.5f - 0.45f + 0.02f);
    } else {
      EXPECT_GT(x, 4.5f) << "through the wall";
    }
    world.Destroy(&player->gameObject());
    world.Destroy(wall);
    Frame();
  }
}

}  // namespace
}  // namespace player_test
