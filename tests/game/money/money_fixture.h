#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "game/money/money_trigger.h"

namespace engine {
class KeyValueStore;
}

namespace money_test {

// A bare world with a default save record, an in-memory key-value store and the money templates;
// one frame of 0.02 s runs exactly one physics step.
class MoneyTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  MoneyTest();
  ~MoneyTest() override;

  void StepSteps(int steps);
  void StepSeconds(float seconds) { StepSteps(static_cast<int>(seconds / kStep + 0.5f)); }
  // Builds a scene the way a template does: components wake only once the whole tree is wired.
  engine::GameObject* Build(std::function<engine::GameObject*(engine::World&)> builder);

  // A cashier desk as its template lays it out: a model at child 0, the pile at child 1 and its
  // slot markers at child 2, the pile numbered `num`.
  game::MoneyTrigger& MakeDesk(int num = 0, engine::vec3 at = engine::vec3(0.0f));
  // A character's root body: a solid capsule on a kinematic body, named and tagged as given, far
  // from everything until moved.
  engine::Transform& MakeBody(std::string name, std::string tag = "Untagged");
  // The player: a "PlayerRoot" body with PlayerMove and a camera at child 1.
  engine::Transform& MakePlayer();

  int coins();
  engine::KeyValueStore& store();

  static constexpr engine::vec3 kAway{40.0f, 0.0f, 40.0f};

  engine::World world;

 private:
  int builds_ = 0;
};

}  // namespace money_test
