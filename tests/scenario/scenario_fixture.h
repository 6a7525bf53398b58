#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace game {
class PlayerHand;
class PlayerMove;
struct NormalData;
}  // namespace game

namespace scenario {

// The whole game, started the way the app starts it, played through the pointer: screen pixels
// of the 1080 x 1920 headless screen, origin bottom left, 1/60 s frames.
class ScenarioTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // A point on the playfield, below the settings panel and clear of every HUD widget, where walks begin.
  static constexpr engine::vec2 kThumbAnchor{540.0f, 400.0f};
  // Thumb offset from the press point while walking: inside the stick's 50-unit radius, so the
  // base never trails and every step has the same length.
  static constexpr float kWalkThumb = 45.0f;

  ScenarioTest();
  // With `levelTemplate` loaded in place of the stored level, as --level does.
  explicit ScenarioTest(const std::string& levelTemplate);
  ~ScenarioTest() override;

  // A warning or error containing `fragment` is part of the test: it must be written before the test
  // ends (or before the next Restart), and it does not fail the test. Any other warning or error does.
  void ExpectLogged(std::string fragment);
  // Fails the test for every warning or error since the last check that no ExpectLogged fragment
  // covers, and for every expected fragment not seen; the test's end and Restart run it.
  void CheckLog();
  void TearDown() override;

  // Quits the game as the app does on exit (the save record is written) and starts it again on the
  // same data folder; `beforeStart` runs in between, on the files the quit left.
  void Restart(const std::function<void()>& beforeStart = {});
  // Quits, leaves the record `edit` makes of the default one as the last run's save, and starts.
  void RestoreRecord(const std::function<void(game::NormalData&)>& edit);

  void Frame();
  void Frames(int count);
  void Seconds(float seconds);
  // One frame each: the mouse goes down, moves, comes up at that screen point.
  void Press(engine::vec2 screen);
  void MoveTo(engine::vec2 screen);
  void Release();

  // Walks the player's root, with the joystick, until it stands within `within` of `target`
  // (world x and z). False when it did not get there in `maxFrames`.
  bool WalkTo(engine::vec3 target, float within = 0.3f, int maxFrames = 1200);
  // Walks over every loose money pick-up lying in the level (a caught thief's loot); false when
  // one could not be reached.
  bool WalkOverLooseMoney();
  // Runs frames until `done` holds; false if it never did within `maxFrames`.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames);

  engine::GameObject& PlayerRoot() const;
  game::PlayerMove& Player() const;
  game::PlayerHand& Hand() const;
  // The component of that type in the running level (the first one, in scene order).
  template <class T>
  T* InLevel() const {
    engine::GameObject* level = level_.get();
    return level ? level->GetComponentInChildren<T>() : nullptr;
  }
  engine::GameObject& Level() const { return *level_; }
  // The world centre of the trigger volume on `object`.
  static engine::vec3 VolumeCentre(const engine::GameObject& object);
  // Where a UI element's graphic sits on the screen.
  engine::vec2 ScreenCentre(const engine::GameObject& uiObject) const;
  // A HUD object by its path below the canvas ("SettingButton", "SettingPanel/Title").
  engine::GameObject* Hud(std::string_view path) const;

  testing_support::TempDir data;
  std::unique_ptr<engine::World> world;

 private:
  std::vector<std::string> expectedLog_;
  std::size_t checkedLines_ = 0;  // the log's written() when CheckLog last looked
  engine::vec2 pointer_{0.0f};
  void Start();

  std::string levelTemplate_;
  engine::Ref<engine::GameObject> level_;  // the level loaded at start-up
};

}  // namespace scenario
