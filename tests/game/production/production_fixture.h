#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/anim/animator.h"
#include "game/production/item_control.h"
#include "game/production/player_hand.h"

namespace production_test {

// A bare world with the item template and a default save record; time advances in physics steps
// (one frame of 0.02 s runs exactly one).
class ProductionTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  ProductionTest();
  ~ProductionTest() override;

  void StepSteps(int steps);
  game::ItemControl& MakeItem(game::ItemType type, engine::Transform* parent = nullptr);
  // Indices of the looks that are shown.
  static std::vector<int> ShownLooks(const game::ItemControl& item);

  // A character's hand as the player template lays it out: "PlayerRotateBody" / "Arm" /
  // "PlayerHand", with an animator on the body, a "Max" label and a trigger body on the hand.
  // With `player` false the body gets another name, as on a worker.
  struct Hand {
    game::PlayerHand* hand;
    engine::Animator* anm;
    engine::GameObject* maxCvs;
    engine::Transform* body;  // move this to walk the hand around
  };
  Hand MakeHand(bool player = true, engine::vec3 at = engine::vec3(0.0f, 0.0f, 0.0f), std::string tag = "Player");
  // A trigger volume of that size at `at`.
  engine::GameObject* MakeZone(std::string name, engine::vec3 at, engine::vec3 size = engine::vec3(2.0f));
  void SetSecondPlayerUpgradePaid(bool paid);
  // Builds a scene the way a template does: components wake only once the whole tree is wired.
  engine::GameObject* Build(std::function<engine::GameObject*(engine::World&)> builder);

  engine::World world;

 private:
  int builds_ = 0;
};

}  // namespace production_test
