/*
 * Steps a world by frames and checks how its game clock drives component hooks, delayed calls and
 * sequences. Components record hook counts or the game time at which their code ran, and the tests
 * compare those with the clock. Frames and game time are separate: the time scale and the stall
 * cap change the second without changing the first.
 */
#include <gtest/gtest.h>

#include "tests/support/world_steps.h"

using engine::World;
using testing_support::StepFrames;

namespace {

struct Counter : engine::Component {
  int fixed = 0;
  int frames = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++frames; }
};

TEST(Time, FixedStepsFollowGameTimeAtFiftyPerSecond) {
  World world;
  auto* c = world.CreateObject("c")->AddComponent<Counter>();
  StepFrames(world, 60);  // one second at 60 fps
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(c->frames, 60);
  EXPECT_NEAR(world.time().time, 1.0, 1e-6);
  StepFrames(world, 600);
  // 660 frames are 11 seconds, and 11 * 50 = 550 fixed steps.
  EXPECT_EQ(c->fixed, 550) << "no drift over a long run";
}

TEST(Time, TimeScaleZeroFreezesGameTimeAndFixedSteps) {
  World world;
  auto* c = world.CreateObject("c")->AddComponent<Counter>();
  StepFrames(world, 10);
  int fixedBefore = c->fixed;
  double timeBefore = world.time().time;
  world.time().timeScale = 0.0f;
  StepFrames(world, 120);
  EXPECT_EQ(c->fixed, fixedBefore);
  EXPECT_EQ(world.time().time, timeBefore);
  EXPECT_EQ(c->frames, 130) << "frames still run";
  world.time().timeScale = 1.0f;
  // Three frames are 0.05 s, longer than two fixed steps of 0.02 s.
  StepFrames(world, 3);
  EXPECT_GT(c->fixed, fixedBefore);
}

TEST(Time, AStallIsCappedToAThirdOfASecond) {
  World world;
  auto* c = world.CreateObject("c")->AddComponent<Counter>();
  world.Step(10.0f);
  EXPECT_NEAR(world.time().time, 1.0 / 3.0, 1e-6);
  // A third of a second holds 16 whole steps of 0.02 s (0.32 s); a 17th would need 0.34 s.
  EXPECT_EQ(c->fixed, 16);
}

TEST(Time, DelayedCallsRunInGameTimeAndAfterDeactivation) {
  World world;
  struct Caller : engine::Component {
    std::vector<double> at;
    void Begin() {
      // Queued before the shorter delay, so the order of the recorded times shows that due time
      // decides, not call order.
      Invoke("Second", 0.2f, [this] { at.push_back(world().time().time); });
      Invoke("First", 0.1f, [this] { at.push_back(world().time().time); });
      Invoke("Cancelled", 0.1f, [this] { at.push_back(-1); });
      CancelInvoke("Cancelled");
    }
  };
  engine::GameObject* o = world.CreateObject("o");
  auto* caller = o->AddComponent<Caller>();
  caller->Begin();
  EXPECT_TRUE(caller->IsInvoking("First"));
  world.Step(1.0f / 60);
  o->SetActive(false);  // delayed calls outlive deactivation
  StepFrames(world, 30);
  ASSERT_EQ(caller->at.size(), 2u);
  EXPECT_GE(caller->at[0], 0.1 - 1e-6);
  // A call runs in the first frame at or past its due time, so it may be up to one frame late.
  EXPECT_LT(caller->at[0], 0.1 + 1.0 / 60);
  EXPECT_GE(caller->at[1], 0.2 - 1e-6);
  EXPECT_FALSE(caller->IsInvoking("First"));
}

TEST(Time, SequencesWaitFramesAndSecondsAndStopOnDeactivation) {
  World world;
  struct Runner : engine::Component {
    std::vector<std::pair<std::int64_t, double>> marks;
    engine::Sequence Run() {
      marks.emplace_back(world().time().frameCount, world().time().time);
      co_await engine::Wait::Frames{2};
      marks.emplace_back(world().time().frameCount, world().time().time);
      co_await engine::Wait::Seconds{0.5f};
      marks.emplace_back(world().time().frameCount, world().time().time);
      co_await engine::Wait::Seconds{10.0f};
      marks.emplace_back(-1, -1);
    }
  };
  engine::GameObject* o = world.CreateObject("o");
  auto* r = o->AddComponent<Runner>();
  world.Step(1.0f / 60);
  r->StartSequence(r->Run());
  ASSERT_EQ(r->marks.size(), 1u) << "runs to its first wait at once";
  StepFrames(world, 2);
  ASSERT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->marks[1].first, r->marks[0].first + 2);
  testing_support::StepSeconds(world, 0.52f);
  ASSERT_EQ(r->marks.size(), 3u);
  EXPECT_GE(r->marks[2].second - r->marks[1].second, 0.5 - 1e-6);
  o->SetActive(false);
  o->SetActive(true);
  // Longer than the 10 second wait, so a sequence that had survived the toggle would have added a
  // fourth mark.
  testing_support::StepSeconds(world, 11.0f);
  EXPECT_EQ(r->marks.size(), 3u) << "deactivation stopped the sequence";
  EXPECT_EQ(world.sequences().running(), 0u);
}

}  // namespace
