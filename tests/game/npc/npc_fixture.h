#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"

namespace npc_test {

// A bare world with a default save record and the production templates; one frame of 0.02 s runs
// exactly one physics step.
class NpcTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  NpcTest();
  ~NpcTest() override;

  void StepSteps(int steps);
  // Builds a scene the way a template does: components wake only once the whole tree is wired.
  engine::GameObject* Build(std::function<engine::GameObject*(engine::World&)> builder);
  // A walkable floor of `size` x `size` centred on the origin.
  void MakeFloor(float size = 40.0f);

  engine::World world;

 private:
  int builds_ = 0;
};

}  // namespace npc_test
