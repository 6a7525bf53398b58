// Components that were awoken but could not start yet (their object went inactive, or they were
// disabled) start in the same order as everything else once they can.
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

using engine::GameObject;
using engine::World;
using probe::Hook;
using probe::Journal;
using probe::Of;

namespace {

// Small enough that no fixed step runs: the frame's passes are update and late update only.
constexpr float kShortFrame = 0.001f;

// Its Start wakes a sleeping object, in the middle of the start sweep.
struct Waker : probe::Probe<0> {
  engine::Ref<GameObject> sleeper;
  Waker(Journal* j, GameObject* s) : Probe(j, "waker"), sleeper(s) {}
  void Start() override {
    Probe::Start();
    sleeper->SetActive(true);
  }
};

TEST(WaitingStart, ActivatedDuringTheSweepTakesItsSortedPlace) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* sleeper = world.CreateObject("sleeper");
  sleeper->AddComponent<probe::Probe<-1>>(&j, "early");
  sleeper->AddComponent<probe::Probe<1>>(&j, "late");
  sleeper->SetActive(false);
  world.Step(kShortFrame);
  world.Step(kShortFrame);
  ASSERT_TRUE(Hook(j, "Start").empty());

  world.CreateObject("waker")->AddComponent<Waker>(&j, sleeper);
  world.CreateObject("after")->AddComponent<probe::Probe<2>>(&j, "after");
  world.Step(kShortFrame);

  // "late" sorts after the waker, so this sweep still reaches it, before "after"; "early" sorts
  // before the waker and waits for the next pass, which comes before its first late update.
  EXPECT_EQ(Hook(j, "Start"), (Journal{"waker", "late", "after", "early"}));
  EXPECT_EQ(Hook(j, "Update"), (Journal{"waker", "late", "after"}));
  EXPECT_EQ(Hook(j, "LateUpdate"), (Journal{"early", "waker", "late", "after"}));
  EXPECT_EQ(Of(j, "early"), (Journal{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "LateUpdate"}));
}

TEST(WaitingStart, WokenBetweenFramesStartsInOrderWithNewComponents) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* sleeper = world.CreateObject("sleeper");
  sleeper->AddComponent<probe::Probe<0>>(&j, "slept");
  sleeper->SetActive(false);
  auto* disabled = world.CreateObject("disabled")->AddComponent<probe::Probe<-1>>(&j, "disabled");
  disabled->SetEnabled(false);
  for (int i = 0; i < 3; ++i) world.Step(kShortFrame);
  ASSERT_TRUE(Hook(j, "Start").empty());

  // Made before the other two come back, yet it runs after both: lower order, then creation order.
  world.CreateObject("fresh")->AddComponent<probe::Probe<0>>(&j, "fresh");
  sleeper->SetActive(true);
  disabled->SetEnabled(true);
  world.Step(kShortFrame);

  EXPECT_EQ(Hook(j, "Start"), (Journal{"disabled", "slept", "fresh"}));
  EXPECT_EQ(Hook(j, "Update"), (Journal{"disabled", "slept", "fresh"}));
}

TEST(WaitingStart, ToggledBeforeItsTurnStartsOnceWhenFinallyActive) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<probe::Probe<0>>(&j, "p");
  o->SetActive(false);
  world.Step(kShortFrame);
  o->SetActive(true);
  o->SetActive(false);
  world.Step(kShortFrame);
  EXPECT_TRUE(Hook(j, "Start").empty()) << "inactive at its turn: it keeps waiting";

  o->SetActive(true);
  world.Step(kShortFrame);
  world.Step(kShortFrame);
  EXPECT_EQ(Hook(j, "Start"), (Journal{"p"}));
  EXPECT_EQ(Hook(j, "Update"), (Journal{"p", "p"}));
}

}  // namespace
