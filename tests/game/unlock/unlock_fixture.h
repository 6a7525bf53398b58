#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/save_records.h"
#include "game/unlock/trigger_type.h"
#include "tests/support/temp_dir.h"

namespace game {
class AllTrigger;
class Trigger;
}  // namespace game

namespace unlock_test {

// The unlock test level in a world of its own, on a data folder of its own: the real pad template,
// stations, stand-in staff, player and asset registry and a level loader for replays. One frame
// is one physics step (0.02 s). Without M_Main the run time stays
// where a test puts it, 0 by default: pads then never wait for the camera.
class UnlockTest : public ::testing::Test {
 public:
  static constexpr float kStep = 0.02f;

 protected:
  UnlockTest();
  ~UnlockTest() override;

  // Writes a save record before the level loads, as a previous run would have left it.
  void WriteRecord(const std::function<void(game::NormalData&)>& edit);
  // Loads the level through the loader.
  void Load();
  // Quits as the app does (quit calls, store flushed), then loads the level again in a new world.
  void Restart();
  // A new world on an emptied data folder, as on a first launch; nothing loaded yet.
  void StartOver();

  void StepSteps(int steps);
  // Steps until `done` holds; the number of steps it took, or -1 if it never did.
  int StepsUntil(const std::function<bool()>& done, int maxSteps);

  engine::World& world() { return *world_; }
  game::AllTrigger& Builder() const;
  game::Trigger& Pad(game::TriggerType type, int num) const;
  bool Shown(game::TriggerType type, int num) const;  // the pad object is visible
  game::NormalData& Record() const;
  engine::GameObject& Level() const;
  engine::GameObject& PlayerRoot() const;

  // Puts the player's root on the pad (or well away from every pad).
  void StandOn(const game::Trigger& pad);
  void StepOff();

  int Coin();
  void SetCoin(int coins);
  // Objects under the level (any depth) with that name.
  int CountInLevel(const std::string& name) const;
  // Coin flights fly at the top level, outside the level object.
  int CountInScene(const std::string& name) const;

 private:
  void MakeWorld();
  static int CountUnder(std::vector<const engine::Transform*> open, const std::string& name);

  testing_support::TempDir data_;
  std::unique_ptr<engine::World> world_;
  engine::Ref<engine::GameObject> loader_;
};

}  // namespace unlock_test
