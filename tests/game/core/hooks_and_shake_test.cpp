// The frame hook lists and the three-step haptic throttle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/m_main.h"
#include "game/core/vibrator_manager.h"
#include "game/game_start.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::M_Main;

// An empty component that can own a hook: Add takes a component beside each callback, and that
// component's life decides whether the callback still runs.
class Dummy final : public engine::Component {};

TEST(ApplicationVoidCallback, CallsLiveEntriesInOrderAndSkipsDeadOnes) {
  engine::World world;
  game::ResetAllStatics();
  std::vector<std::string> calls;
  M_Main::ApplicationVoidCallback list;
  auto* first = world.CreateObject("first")->AddComponent<Dummy>();
  engine::GameObject* doomed = world.CreateObject("doomed");
  auto* second = doomed->AddComponent<Dummy>();
  auto* third = world.CreateObject("third")->AddComponent<Dummy>();
  list.Add(*first, [&] { calls.push_back("first"); });
  list.Add(*second, [&] { calls.push_back("second"); });
  list.Add(*third, [&] { calls.push_back("third"); });
  list.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));

  world.Destroy(doomed);
  // The step lets the destruction go through, so the next Invoke meets an entry whose owner is
  // gone.
  world.Step(1.0f / 60.0f);
  calls.clear();
  list.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(list.size(), 3u);  // entries are never removed, only skipped
}

TEST(ApplicationVoidCallback, AnEntryAddedWhileInvokingRunsFromTheNextInvoke) {
  engine::World world;
  game::ResetAllStatics();
  auto* owner = world.CreateObject("owner")->AddComponent<Dummy>();
  M_Main::ApplicationVoidCallback list;
  int late = 0;
  // Each Invoke adds one more inner entry. The first adds one and must not reach it, so late stays
  // 0; the second runs that one and adds another, so late is 1, not 2.
  list.Add(*owner, [&] { list.Add(*owner, [&] { ++late; }); });
  list.Invoke();
  EXPECT_EQ(late, 0);
  list.Invoke();
  EXPECT_EQ(late, 1);
}

TEST_F(ShellTest, FrameHooksRunEachFrameAndStopWithTheirOwner) {
  Start();
  engine::GameObject* object = world().CreateObject("listener");
  auto* owner = object->AddComponent<Dummy>();
  int updates = 0;
  int lates = 0;
  int fixed = 0;
  M_Main::s_OnApplicationUpdate.Add(*owner, [&] { ++updates; });
  M_Main::s_OnApplicationLateUpdate.Add(*owner, [&] { ++lates; });
  M_Main::s_OnApplicationFixedUpdate.Add(*owner, [&] { ++fixed; });
  // Physics steps need not match frames one to one, so the fixed hook is measured against the
  // world's own counter. The check for more than 0 below keeps the comparison from passing as 0 ==
  // 0.
  const auto stepsBefore = world().time().fixedStepCount;
  StepFrames(30);
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(lates, 30);
  EXPECT_EQ(fixed, world().time().fixedStepCount - stepsBefore);
  EXPECT_GT(fixed, 0);

  world().Destroy(object);
  // The counters are reset only after this frame, so a hook that still ran while the owner was
  // going away would not count.
  StepFrames(1);
  updates = lates = fixed = 0;
  StepFrames(10);
  EXPECT_EQ(updates + lates + fixed, 0);
}

// After the start-up tap (the HUD shows the balance), the window is let close before each case.
class ShakeTest : public ShellTest {
 protected:
  void SetUp() override {
    Start();
    StepFixed(M_Main::kShakeSteps);
    ASSERT_FALSE(M_Main::shakeing);
  }
};

TEST_F(ShakeTest, TwoShakesInOneStepGiveOneTap) {
  int before = taps();
  // No physics step lies between the two calls, so the second falls into the window the first one
  // opened.
  M_Main::Shake(world());
  M_Main::Shake(world());
  EXPECT_EQ(taps(), before + 1);
  EXPECT_EQ(haptics().played.back(), engine::HapticKind::Selection);
}

TEST_F(ShakeTest, TheWindowReopensAfterTheThirdPhysicsStep) {
  // Steps run after the tap, and whether a shake then gives a new tap.
  const struct {
    int steps;
    bool tap;
  } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("steps after the tap: " + std::to_string(c.steps));
    // The second shake of the previous case may have opened a window of its own. Left open, it
    // would swallow the first shake here and the steps would be counted from the wrong tap.
    StepFixed(M_Main::kShakeSteps);  // any earlier window closed
    M_Main::Shake(world());
    int afterTap = taps();
    // After 2 steps the window is still open and the count stays at afterTap; after 3 it has
    // closed and the next shake makes it afterTap + 1.
    StepFixed(c.steps);
    M_Main::Shake(world());
    EXPECT_EQ(taps(), afterTap + (c.tap ? 1 : 0));
  }
}

TEST_F(ShakeTest, HapticsOffStillOpensTheWindowButGivesNoTap) {
  game::VibratorManager::SetVibratorEnable(world(), false);
  int before = taps();
  M_Main::Shake(world());
  // The window is kept apart from the setting: shakeing is set with no tap played, and still
  // closes on the third step.
  EXPECT_TRUE(M_Main::shakeing);
  EXPECT_EQ(taps(), before);
  StepFixed(2);
  EXPECT_TRUE(M_Main::shakeing);
  StepFixed(1);
  EXPECT_FALSE(M_Main::shakeing);
  EXPECT_EQ(taps(), before);
}

}  // namespace
}  // namespace shell_test
