/*
 * Gives a test its own world with zero gravity, resetting the game's statics before and after so
 * that no state passes between tests. Scenes are built by registering a builder as a template and
 * instantiating it at once.
 */
#include "tests/game/npc/npc_fixture.h"

#include <memory>

#include "engine/nav/nav_surface.h"
#include "engine/physics/physics_world.h"
#include "game/content/production_test_level.h"
#include "game/core/process.h"
#include "game/game_start.h"

namespace npc_test {

NpcTest::NpcTest() {
  game::ResetAllStatics();
  game::Process::normalData = std::make_shared<game::NormalData>();
  game::RegisterProductionTemplates(world.templates());
  engine::PhysicsWorld::Of(world).SetGravity(engine::vec3(0.0f));
}

NpcTest::~NpcTest() {
  game::ResetAllStatics();
}

void NpcTest::StepSteps(int steps) {
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

engine::GameObject* NpcTest::Build(std::function<engine::GameObject*(engine::World&)> builder) {
  // The counter gives each scene its own template name, so a later Build does not reuse an earlier
  // one.
  std::string name = "TestScene" + std::to_string(builds_++);
  world.templates().Register(name, std::move(builder));
  return world.Instantiate(name);
}

void NpcTest::MakeFloor(float size) {
  world.CreateObject("Floor")->AddComponent<engine::NavSurface>()->size = engine::vec3(size, 0.0f, size);
}

}  // namespace npc_test
