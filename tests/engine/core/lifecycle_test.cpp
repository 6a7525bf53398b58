#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"
#include "tests/support/world_steps.h"

using engine::GameObject;
using engine::World;
using probe::Hook;
using probe::Journal;
using probe::Of;
using testing_support::StepFrames;

namespace {

TEST(Lifecycle, EveryPassRunsLowerOrderFirstThenCreationOrder) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  world.templates().Register("Tree", [&j](World& w) {
    GameObject* root = w.CreateObject("root");
    // The components are added out of order on purpose, and the one that must run first sits on
    // the child, so neither insertion order nor the hierarchy could produce the expected result.
    root->AddComponent<probe::Probe<0>>(&j, "plainA");
    root->AddComponent<probe::Probe<-1>>(&j, "early");
    GameObject* child = w.CreateObject("child", &root->transform());
    child->AddComponent<probe::Probe<-100>>(&j, "first");
    child->AddComponent<probe::Probe<0>>(&j, "plainB");
    return root;
  });
  world.Instantiate("Tree");
  StepFrames(world, 3);

  // Orders -100, -1, 0 and 0; the tie goes to plainA, which was created before plainB.
  const Journal expected{"first", "early", "plainA", "plainB"};
  for (const char* hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}) {
    Journal calls = Hook(j, hook);
    ASSERT_GE(calls.size(), 4u) << hook;
    // Frame hooks repeat over the three frames, so only the first round of four is compared.
    EXPECT_EQ(Journal(calls.begin(), calls.begin() + 4), expected) << hook;
  }
}

TEST(Lifecycle, TemplateTreeIsCompleteBeforeAnyAwake) {
  World world;
  // Starts at -1 so that an Awake that never ran can be told from one that saw no children.
  int childrenSeenInAwake = -1;
  struct CountChildren : engine::Component {
    int* out;
    explicit CountChildren(int* o) : out(o) {}
    void Awake() override { *out = transform().childCount(); }
  };
  world.templates().Register("Parent", [&](World& w) {
    GameObject* root = w.CreateObject("root");
    // Added before the children exist: an Awake called right here would count 0 instead of 2.
    root->AddComponent<CountChildren>(&childrenSeenInAwake);
    w.CreateObject("a", &root->transform());
    w.CreateObject("b", &root->transform());
    return root;
  });
  world.Instantiate("Parent");
  EXPECT_EQ(childrenSeenInAwake, 2);
}

TEST(Lifecycle, InactiveTemplateDefersAwakeUntilFirstActivation) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  world.templates().Register(
      "Sleeper",
      [&j](World& w) {
        GameObject* root = w.CreateObject("sleeper");
        root->AddComponent<probe::Probe<0>>(&j, "p");
        return root;
      },
      /*active=*/false);
  GameObject* o = world.Instantiate("Sleeper");
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->activeSelf());
  StepFrames(world, 2);
  // An inactive object gets no call at all, not even Awake, however many frames pass.
  EXPECT_TRUE(j.empty());

  o->SetActive(true);
  // No Step in between: SetActive itself makes these calls.
  EXPECT_EQ(Of(j, "p"), (Journal{"Awake", "OnEnable"}));
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(Of(j, "p"), (Journal{"Awake", "OnEnable", "OnDisable", "OnEnable"})) << "Awake runs once";
}

TEST(Lifecycle, StartRunsBeforeTheFirstFixedStep) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<probe::Probe<0>>(&j, "p");
  world.Step(0.05f);  // two fixed steps in this frame
  // The first two entries are Awake and OnEnable from AddComponent, so Start is expected at index
  // 2, ahead of both fixed steps.
  Journal calls = Of(j, "p");
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2], "Start");
  EXPECT_EQ(calls[3], "FixedUpdate");
}

TEST(Lifecycle, ComponentMadeDuringUpdateStartsBeforeTheFrameEnds) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  struct Spawner : engine::Component {
    Journal* j;
    bool done = false;
    explicit Spawner(Journal* jj) : j(jj) {}
    void Update() override {
      // Without this guard each further frame would create another object.
      if (done) return;
      done = true;
      GameObject* o = world().CreateObject("late");
      o->AddComponent<probe::Probe<0>>(j, "late");
    }
  };
  world.CreateObject("s")->AddComponent<Spawner>(&j);
  world.Step(0.001f);
  // There is no Update entry: the object appeared while that pass was running and does not join
  // it, but it starts in time for LateUpdate of the same frame.
  EXPECT_EQ(Of(j, "late"), (Journal{"Awake", "OnEnable", "Start", "LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartsWhenEnabled) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  auto* p = o->AddComponent<probe::Probe<0>>(&j, "p");
  // Disabled before the first Step, so Start is still owed and must be held back until the
  // component is enabled again.
  p->SetEnabled(false);
  StepFrames(world, 2);
  EXPECT_EQ(Of(j, "p"), (Journal{"Awake", "OnEnable", "OnDisable"}));
  j.clear();
  p->SetEnabled(true);
  world.Step(0.001f);
  // OnEnable comes from SetEnabled, the rest from the Step. Awake is missing because it already
  // ran.
  EXPECT_EQ(Of(j, "p"), (Journal{"OnEnable", "Start", "Update", "LateUpdate"}));
}

// A class that takes no frame calls is left out of the passes, not out of its lifecycle.
TEST(Lifecycle, ComponentTakingNoFrameCallsStillAwakesStartsAndIsDestroyed) {
  // Inherits logging versions of every hook, so a frame call that slipped through would show up in
  // the journal.
  class Quiet final : public probe::Probe<0> {
   public:
    using Probe::Probe;
    bool TakesFrameCalls() const override { return false; }
  };
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Quiet>(&j, "q");
  StepFrames(world, 3);
  EXPECT_EQ(Of(j, "q"), (Journal{"Awake", "OnEnable", "Start"}));
  j.clear();
  world.Destroy(o);
  world.Step(0.001f);
  EXPECT_EQ(Of(j, "q"), (Journal{"OnDisable", "OnDestroy"}));
}

// Each pass drops the classes that left its hook empty; the rest keep their calls and their order,
// also around components added later that sort between them.
TEST(Lifecycle, PassesKeepOnlyTheHooksAClassOverrides) {
  // Overrides Update alone. Its order of 5 puts it between the probes of order -1 and 10 used
  // below.
  class UpdateOnly final : public engine::Component {
   public:
    UpdateOnly(probe::Journal* j, std::string label) : j_(j), label_(std::move(label)) {}
    int ExecutionOrder() const override { return 5; }
    void Update() override { j_->push_back(label_ + ".Update"); }

   private:
    probe::Journal* j_;
    std::string label_;
  };
  class LateOnly final : public engine::Component {
   public:
    explicit LateOnly(probe::Journal* j) : j_(j) {}
    void LateUpdate() override { j_->push_back("late.LateUpdate"); }

   private:
    probe::Journal* j_;
  };
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<UpdateOnly>(&j, "u1");
  o->AddComponent<LateOnly>(&j);
  o->AddComponent<probe::Probe<10>>(&j, "all");
  StepFrames(world, 2);
  // Two frames have passed, so the passes have met these classes before the part of the log that
  // counts begins.
  j.clear();
  world.Step(1.0f / 60.0f);
  // Sorts ahead of everything already there, while u2 shares its order with u1 and must follow it
  // as the later one. Both additions therefore land in the middle of established passes.
  o->AddComponent<probe::Probe<-1>>(&j, "newFirst");
  o->AddComponent<UpdateOnly>(&j, "u2");
  world.Step(1.0f / 60.0f);
  world.Step(1.0f / 60.0f);

  EXPECT_EQ(Hook(j, "Update"), (Journal{"u1", "all",                  // before the newcomers
                                        "newFirst", "u1", "u2", "all",  // they start in that frame
                                        "newFirst", "u1", "u2", "all"}));
  // One round without newFirst and two with it. UpdateOnly never appears here, just as LateOnly is
  // absent from the Update list.
  EXPECT_EQ(Hook(j, "LateUpdate"),
            (Journal{"late", "all", "newFirst", "late", "all", "newFirst", "late", "all"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("child");
  child->AddComponent<probe::Probe<0>>(&j, "c");
  // Moving under an inactive parent disables the child immediately, with no Step. Its own active
  // flag stays set, and only the combined state changes.
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // Start is missing because no frame has run.
  EXPECT_EQ(Of(j, "c"), (Journal{"Awake", "OnEnable", "OnDisable"}));
}

TEST(Lifecycle, PauseAndQuitReachActiveComponents) {
  World world;
  struct Listener : engine::Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
  };
  auto* on = world.CreateObject("on")->AddComponent<Listener>();
  GameObject* offObject = world.CreateObject("off");
  auto* off = offObject->AddComponent<Listener>();
  // Switched off before the notifications, so this listener must hear none of them.
  offObject->SetActive(false);
  world.Step(0.01f);
  world.SetPaused(true);
  world.SetPaused(false);
  world.Quit();
  // Quitting twice must still notify only once, hence the single "quit" expected below.
  world.Quit();
  EXPECT_EQ(on->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
  EXPECT_TRUE(off->seen.empty());
}

// The default frame and trigger hooks mark a class as not needing that pass; an override that called
// one would silently never run again, so the call must not compile. Checked from inside a subclass,
// where a protected hook would be callable.
struct Overrider : engine::Component {
  template <class Self>
  static constexpr bool kCallsBaseUpdate = requires(Self& self) {
    self.engine::Component::Update();
  };
  template <class Self>
  static constexpr bool kCallsBaseFixedUpdate = requires(Self& self) {
    self.engine::Component::FixedUpdate();
  };
  template <class Self>
  static constexpr bool kCallsBaseLateUpdate = requires(Self& self) {
    self.engine::Component::LateUpdate();
  };
  template <class Self>
  static constexpr bool kCallsBaseStart = requires(Self& self) {
    self.engine::Component::Start();
  };
  int updates = 0;
  void Update() override { ++updates; }
};
static_assert(Overrider::kCallsBaseStart<Overrider>, "the probe sees the hooks a subclass may call");
static_assert(!Overrider::kCallsBaseUpdate<Overrider>);
static_assert(!Overrider::kCallsBaseFixedUpdate<Overrider>);
static_assert(!Overrider::kCallsBaseLateUpdate<Overrider>);

TEST(Lifecycle, AnOverriddenFrameHookKeepsRunning) {
  World world;
  auto* overrider = world.CreateObject("o")->AddComponent<Overrider>();
  StepFrames(world, 5);
  EXPECT_EQ(overrider->updates, 5);
}

}  // namespace
