/*
 * Checks that destroying an object or component takes effect at the end of a frame, or of a later
 * one when a delay is given, and not at the call. The tests hold Refs, which read null once their
 * target is gone, or counters outside the world, because plain pointers into it dangle after that
 * frame. Each one requests the destruction, steps the world and then looks at what is left.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"
#include "tests/support/world_steps.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using probe::Journal;
using probe::Of;
using testing_support::StepFrames;

namespace {

TEST(Destroy, HappensAtEndOfFrameThenRefsReadNull) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* parent = world.CreateObject("parent");
  // Only the parent is destroyed below, so the child, its transform and its component have to go
  // with it.
  GameObject* child = world.CreateObject("child", &parent->transform());
  child->AddComponent<probe::Probe<0>>(&j, "c");
  Ref<GameObject> parentRef(parent);
  Ref<engine::Transform> childTransform(&child->transform());
  Ref<engine::Component> childComponent(child->components().front().get());
  world.Step(0.01f);

  world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still alive until the frame ends";
  world.Step(0.01f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childTransform);
  EXPECT_FALSE(childComponent);
  Journal calls = Of(j, "c");
  // Guards the index below, which would wrap around on a shorter journal.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "OnDisable");
  EXPECT_EQ(calls.back(), "OnDestroy");
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, DelayedDestroyWaitsForItsTime) {
  World world;
  Ref<GameObject> o(world.CreateObject("o"));
  world.Destroy(o.get(), 0.5f);
  // Stops short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and past it.
  testing_support::StepSeconds(world, 0.45f);
  EXPECT_TRUE(o);
  testing_support::StepSeconds(world, 0.1f);
  EXPECT_FALSE(o);
}

TEST(Destroy, StopsTweensDelayedCallsAndSequences) {
  World world;
  // Starts one piece of work of each kind that could outlive its component. The step counter and
  // the completion flag live in the test, so they can still be read once the component is gone.
  struct Busy : engine::Component {
    int calls = 0;
    int* sequenceSteps = nullptr;
    bool* tweenCompleted = nullptr;
    engine::Sequence Loop() {
      // Never ends by itself, so only the destruction can bring the count of running sequences to
      // zero.
      while (true) {
        ++*sequenceSteps;
        co_await engine::Wait::Frames{1};
      }
    }
    void Begin() {
      Invoke("Late", 0.2f, [this] { ++calls; });
      StartSequence(Loop());
      // The callback captures this, so running it after the destruction would reach into a dead
      // component.
      world().tweens().Move(transform(), {10, 0, 0}, 1.0f).OnComplete([this] { *tweenCompleted = true; });
    }
  };
  int steps = 0;
  bool completed = false;
  int invoked = 0;
  GameObject* o = world.CreateObject("busy");
  auto* busy = o->AddComponent<Busy>();
  busy->sequenceSteps = &steps;
  busy->tweenCompleted = &completed;
  busy->Begin();
  StepFrames(world, 2);
  int stepsBefore = steps;
  EXPECT_GT(stepsBefore, 1);
  // Copied before the destruction, since the counter sits inside the component and goes with it.
  invoked = busy->calls;
  world.Destroy(o);
  world.Step(1.0f / 60);
  StepFrames(world, 90);
  // One more step is accepted because the sequence may still resume in the frame at whose end the
  // object goes.
  EXPECT_LE(steps, stepsBefore + 1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(invoked, 0);
  EXPECT_EQ(world.tweens().activeCount(), 0u);
  EXPECT_EQ(world.sequences().running(), 0u);
}

TEST(Destroy, OnDestroyMayDestroyOthersInTheSameFrame) {
  World world;
  struct Chain : engine::Component {
    Ref<GameObject> next;
    // Runs while the world is already destroying objects, so this request arrives in the middle of
    // that work. The single Step below requires it to be carried out in the same frame.
    void OnDestroy() override { world().Destroy(next.get()); }
  };
  GameObject* a = world.CreateObject("a");
  Ref<GameObject> b(world.CreateObject("b"));
  a->AddComponent<Chain>()->next = b;
  world.Destroy(a);
  world.Step(0.01f);
  EXPECT_FALSE(b);
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  auto* p = o->AddComponent<probe::Probe<0>>(&j, "p");
  world.Destroy(p);
  world.Step(0.01f);
  // The object pointer stays valid, since only the component was destroyed.
  EXPECT_EQ(o->components().size(), 0u);
  EXPECT_EQ(Of(j, "p").back(), "OnDestroy");
  world.Step(0.01f);  // no dangling pointer in the passes
}

}  // namespace
