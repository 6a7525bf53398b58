// The haptics switch: reading and caching the stored state, telling subscribers, the tap itself
// and its rate-limited and continuous variants, and the device model tests.
#include "game/core/vibrator_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/game_start.h"

namespace {

using game::VibratorManager;

// A bare world with an in-memory store.
class VibratorTest : public ::testing::Test {
 protected:
  // The statics are reset first because the manager's cached switch state outlives any one world;
  // without this a test would start with the answer left by the one before it. Raising the echo
  // level above Error does not stop messages being recorded, and the failure test searches the log
  // for one.
  void SetUp() override {
    game::ResetAllStatics();
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    store = &world.SetService(std::make_unique<engine::KeyValueStore>(world.log()));
  }
  // The cast to a reference throws std::bad_cast if the world holds another kind of haptics, so
  // tests that install their own must keep their own reference instead.
  engine::RecordingHaptics& haptics() { return dynamic_cast<engine::RecordingHaptics&>(world.haptics()); }

  engine::World world;
  engine::KeyValueStore* store = nullptr;
};

// An empty component that serves as the owner of a subscription; its lifetime decides whether the
// callback still runs.
class Dummy final : public engine::Component {};

// The values 2 and -1 pin the rule as equality with 1, not as nonzero, while a missing entry
// counts as on.
TEST_F(VibratorTest, TheStoredEntryIsReadOnceAndOnlyOneMeansOn) {
  const struct {
    std::optional<int> stored;
    bool on;
  } cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
    // Drops the cached answer. Without it the first case's "on" would be returned for every later
    // case.
    game::ResetAllStatics();
    store->DeleteAll();
    if (c.stored) store->SetInt("VibratorEnable", *c.stored);
    EXPECT_EQ(VibratorManager::VibratorEnable(world), c.on);
    EXPECT_EQ(store->HasKey("VibratorEnable"), c.stored.has_value());  // reading stores nothing
    // Cached for the rest of the run: the store is not read again.
    store->SetInt("VibratorEnable", c.on ? 0 : 1);
    // The store now holds the opposite of the first answer, so an unchanged result can only come
    // from the cache: 0 read as off stays off after 1 is written.
    EXPECT_EQ(VibratorManager::VibratorEnable(world), c.on);
  }
}

TEST_F(VibratorTest, SwitchingStoresTheStateAndTellsLiveSubscribers) {
  std::vector<bool> heard;
  std::vector<bool> heardByDead;
  auto* live = world.CreateObject("live")->AddComponent<Dummy>();
  engine::GameObject* doomed = world.CreateObject("doomed");
  auto* dead = doomed->AddComponent<Dummy>();
  VibratorManager::BindEvent(world, *live, [&](bool on) { heard.push_back(on); });
  VibratorManager::BindEvent(world, *dead, [&](bool on) { heardByDead.push_back(on); });
  VibratorManager::BindEvent(world, *live, nullptr);  // a null callback is kept but never called
  EXPECT_EQ(heard, std::vector<bool>{true});          // told the current state at once

  // Destruction takes effect at the end of a frame, so one step must pass before the switch for
  // the owner to be really gone.
  world.Destroy(doomed);
  world.Step(1.0f / 60.0f);
  VibratorManager::Switch(world);
  EXPECT_FALSE(VibratorManager::VibratorEnable(world));
  EXPECT_EQ(store->GetInt("VibratorEnable", -1), 0);
  VibratorManager::Switch(world);
  EXPECT_EQ(store->GetInt("VibratorEnable", -1), 1);
  // One value from binding, then one from each of the two switches. The destroyed owner's callback
  // keeps just the value it heard at binding.
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(heardByDead, std::vector<bool>{true});
  EXPECT_TRUE(store->Dirty());  // the switch does not flush
}

// The middle tap is made while the switch is off and leaves no trace in the recording, so two
// kinds remain out of three calls.
TEST_F(VibratorTest, TapsFollowTheSwitch) {
  VibratorManager::Trigger(world, engine::HapticKind::Selection);
  VibratorManager::SetVibratorEnable(world, false);
  VibratorManager::Trigger(world, engine::HapticKind::Selection);
  VibratorManager::SetVibratorEnable(world, true);
  VibratorManager::Trigger(world, engine::HapticKind::HeavyImpact);
  EXPECT_EQ(haptics().played,
            (std::vector<engine::HapticKind>{engine::HapticKind::Selection, engine::HapticKind::HeavyImpact}));
}

// Fails in Play alone. The exception's text is what the test later looks for in the log, behind
// the "Error:" prefix.
class ThrowingHaptics final : public engine::Haptics {
 public:
  void Play(engine::HapticKind) override { throw std::runtime_error("no actuator"); }
  void StartContinuous(float, float, float) override {}
  void StopContinuous() override {}
};

TEST_F(VibratorTest, AHapticsFailureIsLoggedNotPassedOn) {
  world.SetHaptics(std::make_unique<ThrowingHaptics>());
  EXPECT_NO_THROW(VibratorManager::Trigger(world, engine::HapticKind::Selection));
  EXPECT_TRUE(world.log().Contains("Error:no actuator"));
}

// Notes the game time of every tap.
class TimedHaptics final : public engine::Haptics {
 public:
  explicit TimedHaptics(engine::World& w) : world(w) {}
  void Play(engine::HapticKind) override { times.push_back(world.time().time); }
  void StartContinuous(float, float, float) override {}
  void StopContinuous() override {}
  // Not owned: the world holds this object once SetHaptics has taken it, and the reference is used
  // to read the clock at each tap.
  engine::World& world;
  std::vector<double> times;
};

TEST_F(VibratorTest, UpdateTriggerEveryFrameGivesAtMostTwoTapsPerSecond) {
  auto timed = std::make_unique<TimedHaptics>(world);
  // Taken before the move, which leaves the unique_ptr empty. The object itself stays where it is,
  // so the reference remains good while the world holds it.
  TimedHaptics& haptic = *timed;
  world.SetHaptics(std::move(timed));
  for (int frame = 0; frame < 180; ++frame) {  // three seconds
    world.Step(1.0f / 60.0f);
    VibratorManager::UpdateTrigger(world, engine::HapticKind::Selection, 0.5f);
  }
  // Three seconds at one tap per 0.5 s has room for six taps. Five is also accepted, because frame
  // times add up with rounding and a tap may slip to the next frame.
  ASSERT_GE(haptic.times.size(), 5u);
  EXPECT_LE(haptic.times.size(), 6u);
  for (std::size_t i = 1; i < haptic.times.size(); ++i) {
    EXPECT_GE(haptic.times[i] - haptic.times[i - 1], 0.5 - 1e-4) << "tap " << i;
  }
}

// Both calls reach the haptics although the switch is off, unlike Trigger, which the switch
// silences.
TEST_F(VibratorTest, ContinuousHapticsIgnoreTheSwitch) {
  VibratorManager::SetVibratorEnable(world, false);
  VibratorManager::StartContinuousVibration(world, 0.5f, 0.5f, 1.0f);
  VibratorManager::StopContinuousVibration(world);
  EXPECT_EQ(haptics().continuousStarts, 1);
  EXPECT_EQ(haptics().continuousStops, 1);
}

// The exact text matters, not just the number: "iPhone12" passes without a comma while "iPhone9"
// does not, and "iPod9,1" fails because of its family. An empty or unknown model answers no to
// both questions.
TEST(VibratorModels, TapticEngineAndPadOrPod) {
  const struct {
    const char* model;
    bool padOrPod;
    bool taptic;
  } cases[] = {
      {"iPhone9,1", false, true},   {"iPhone10,3", false, true}, {"iPhone8,1", false, false},
      {"iPhone12", false, true},    {"iPad7,5", true, false},    {"iPod9,1", true, false},
      {"iPhone", false, false},     {"iPhone9", false, false},   {"iPhoneX,1", false, false},
      {"iPhone-9,1", false, false}, {"", false, false},          {"Headless", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(VibratorManager::IsiPadOriPod(c.model), c.padOrPod);
    EXPECT_EQ(VibratorManager::IsTapticEngine(c.model), c.taptic);
  }
}

// Replacing the device changes both answers within one run, so the model must be read on each call
// and not cached the way the switch state is.
TEST_F(VibratorTest, ModelTestsReadTheDevice) {
  world.SetDevice(std::make_unique<engine::FixedDevice>("iPhone11,2"));
  EXPECT_TRUE(VibratorManager::IsTapticEngine(world));
  EXPECT_FALSE(VibratorManager::IsiPadOriPod(world));
  world.SetDevice(std::make_unique<engine::FixedDevice>("iPad8,1"));
  EXPECT_FALSE(VibratorManager::IsTapticEngine(world));
  EXPECT_TRUE(VibratorManager::IsiPadOriPod(world));
}

}  // namespace
