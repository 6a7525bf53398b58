/*
 * Checks the easing curves at known points, then the tweens a world runs as it is stepped: moving,
 * scaling, following a path, pausing, killing and completing. A tween is started through the
 * world's tween pool, which returns a handle for further settings and control. The later tests
 * cover the limits of those handles and of the pool: a handle whose tween has ended, a target that
 * is hidden or destroyed, and a pool filled to capacity twice.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/ease.h"
#include "tests/support/world_steps.h"

using engine::Ease;
using engine::GameObject;
using engine::vec3;
using engine::World;
using testing_support::StepFrames;

namespace {

TEST(Ease, CurvesAtKnownPoints) {
  struct Case { Ease ease; float t; float expected; };
  // OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. OutExpo is 1 - 2^(-10t), so 0.5
  // gives 1 - 1/32 = 0.96875. At t = 1 that formula yields only about 0.99902, outside the
  // tolerance, so the curve must end on exactly 1.
  const Case cases[] = {
      {Ease::OutQuad, 0.0f, 0.0f},   {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 1.0f, 1.0f},   {Ease::Linear, 0.3f, 0.3f},      {Ease::OutExpo, 0.0f, 0.0f},
      {Ease::OutExpo, 0.5f, 0.96875f}, {Ease::OutExpo, 1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << c.t;
}

TEST(Tween, MovesWithDefaultOutQuadAndCompletesOnce) {
  World world;
  GameObject* o = world.CreateObject("o");
  int completions = 0;
  world.tweens().Move(o->transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  testing_support::StepSeconds(world, 0.5f, 0.05f);
  // OutQuad is at 0.75 halfway through, hence 7.5 of 10.
  EXPECT_NEAR(o->transform().position().x, 7.5f, 1e-3f);
  testing_support::StepSeconds(world, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(o->transform().position().x, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(world.tweens().activeCount(), 0u);
}

TEST(Tween, KilledTweenStopsWithoutCompleting) {
  World world;
  GameObject* o = world.CreateObject("o");
  bool completed = false;
  engine::Tween t = world.tweens().LocalMove(o->transform(), {0, 4, 0}, 1.0f).OnComplete([&] { completed = true; });
  StepFrames(world, 10);
  float y = o->transform().localPosition().y;
  t.Kill();
  StepFrames(world, 100);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(o->transform().localPosition().y, y);
}

TEST(Tween, PausedTweenHoldsItsValueAndResumes) {
  World world;
  GameObject* o = world.CreateObject("o");
  engine::Tween t = world.tweens().Scale(o->transform(), vec3(2.0f), 1.0f).SetEase(Ease::Linear);
  testing_support::StepSeconds(world, 0.25f, 0.05f);
  t.Pause();
  float held = o->transform().localScale().x;
  // A full second, which would have finished the tween had it kept running.
  StepFrames(world, 60);
  EXPECT_EQ(o->transform().localScale().x, held);
  t.Play();
  testing_support::StepSeconds(world, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.0f);
}

TEST(Tween, StaleHandleDoesNotTouchTheSlotsNextTween) {
  World world;
  GameObject* o = world.CreateObject("o");
  // Shorter than one frame, so the three frames below finish it and free its slot.
  engine::Tween first = world.tweens().Float(*o, 0, 1, 0.01f);
  StepFrames(world, 3);
  ASSERT_FALSE(first.IsActive());
  engine::Tween second = world.tweens().Float(*o, 0, 1, 1.0f);
  // The old handle may now refer to a slot in use again; killing through it must leave the new
  // tween running.
  first.Kill();
  EXPECT_TRUE(second.IsActive());
}

TEST(Tween, PathGoesThroughEveryPointInThreeDimensions) {
  World world;
  GameObject* o = world.CreateObject("o");
  // The path starts where the object stands, at the origin: 5 units up, then 5 along z.
  const std::array<vec3, 2> points{vec3(0, 5, 0), vec3(0, 5, 5)};
  world.tweens().Path(o->transform(), points, 1.0f).SetEase(Ease::Linear);
  testing_support::StepSeconds(world, 0.5f, 0.01f);  // half of the 10-unit path
  vec3 mid = o->transform().position();
  // Halfway is the corner between the two legs. At 10 units a second one step covers 0.1, so the
  // tolerance allows being one step off.
  EXPECT_NEAR(mid.y, 5.0f, 0.11f);
  EXPECT_NEAR(mid.z, 0.0f, 0.11f);
  testing_support::StepSeconds(world, 0.6f, 0.01f);
  EXPECT_NEAR(glm::length(o->transform().position() - vec3(0, 5, 5)), 0.0f, 1e-4f);
}

TEST(Tween, DiesWithItsTargetButRunsWhileItIsHidden) {
  World world;
  GameObject* hidden = world.CreateObject("hidden");
  GameObject* doomed = world.CreateObject("doomed");
  bool hiddenDone = false;
  bool doomedDone = false;
  world.tweens().Move(hidden->transform(), {1, 0, 0}, 0.2f).OnComplete([&] { hiddenDone = true; });
  world.tweens().Float(*doomed, 0, 1, 0.2f).OnComplete([&] { doomedDone = true; });
  hidden->SetActive(false);
  world.Destroy(doomed);
  // Half a second, well past both 0.2 s durations.
  StepFrames(world, 30);
  EXPECT_TRUE(hiddenDone);
  EXPECT_FALSE(doomedDone);
}

TEST(Tween, PoolServesThreeThousandAtOnceWithoutGrowing) {
  World world;
  GameObject* o = world.CreateObject("o");
  std::size_t capacity = world.tweens().capacity();
  EXPECT_EQ(capacity, 3000u);
  for (int i = 0; i < 3000; ++i) world.tweens().Float(*o, 0, 1, 0.5f);
  EXPECT_EQ(world.tweens().activeCount(), 3000u);
  StepFrames(world, 40);
  EXPECT_EQ(world.tweens().activeCount(), 0u);
  // The second batch fits only if the slots of the finished first batch are reused.
  for (int i = 0; i < 3000; ++i) world.tweens().Float(*o, 0, 1, 0.5f);
  EXPECT_EQ(world.tweens().capacity(), capacity);
  EXPECT_FALSE(world.log().Contains("growing"));
}

}  // namespace
