/*
 * Gives a money test its own small world and fills it with desks, bodies and a player on request.
 * Class-wide game state outlives a world, so it is reset on both sides of a test. Desks and the
 * player go through Build, which wraps their code in a one-off template, while a plain body is
 * created directly and is live at once.
 */
#include "tests/game/money/money_fixture.h"

#include <memory>

#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/key_value_store.h"
#include "game/content/money_templates.h"
#include "game/core/m_coin.h"
#include "game/core/process.h"
#include "game/game_start.h"
#include "game/player/player_move.h"

namespace money_test {

// The reset comes first so that it cannot clear the record assigned after it.
MoneyTest::MoneyTest() {
  game::ResetAllStatics();
  game::Process::normalData = std::make_shared<game::NormalData>();
  world.SetService(std::make_unique<engine::KeyValueStore>(world.log()));
  game::RegisterMoneyTemplates(world.templates());
  engine::PhysicsWorld::Of(world).SetGravity(engine::vec3(0.0f));
}

// A destructor's body runs before the members are destroyed, so the statics are reset while the
// world still exists.
MoneyTest::~MoneyTest() {
  game::ResetAllStatics();
}

void MoneyTest::StepSteps(int steps) {
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

// The counter gives each scene its own name (TestScene0, TestScene1), so no builder replaces an
// earlier one. Callers capture locals by reference, which holds because the builder runs before
// this returns.
engine::GameObject* MoneyTest::Build(std::function<engine::GameObject*(engine::World&)> builder) {
  std::string name = "TestScene" + std::to_string(builds_++);
  world.templates().Register(name, std::move(builder));
  return world.Instantiate(name);
}

game::MoneyTrigger& MoneyTest::MakeDesk(int num, engine::vec3 at) {
  game::MoneyTrigger* pile = nullptr;
  Build([&](engine::World& w) {
    engine::GameObject* desk = w.CreateObject("CashierDesk" + std::to_string(num));
    desk->transform().SetPosition(at);
    w.CreateObject("Model", &desk->transform());
    pile = &game::AddMoneyPile(w, desk->transform(), engine::vec3(0.0f, 0.0f, 3.0f));
    // Set inside the builder, so the pile knows its desk before it wakes.
    pile->num = num;
    return desk;
  });
  return *pile;
}

engine::Transform& MoneyTest::MakeBody(std::string name, std::string tag) {
  engine::GameObject* body = world.CreateObject(std::move(name));
  body->SetTag(std::move(tag));
  body->transform().SetPosition(kAway);
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  // With height 2 and its centre at y = 1, the capsule stands on the body's origin.
  capsule->radius = 0.45f;
  capsule->height = 2.0f;
  capsule->center = engine::vec3(0.0f, 1.0f, 0.0f);
  auto* rigidbody = body->AddComponent<engine::Rigidbody>();
  rigidbody->isKinematic = true;
  rigidbody->useGravity = false;
  return body->transform();
}

engine::Transform& MoneyTest::MakePlayer() {
  engine::Transform* root = nullptr;
  Build([&](engine::World& w) {
    root = &MakeBody("PlayerRoot", "Player");
    // Created before the camera, which therefore becomes child 1.
    engine::GameObject* turning = w.CreateObject("PlayerRotateBody", root);
    engine::GameObject* camera = w.CreateObject("GameCamera", root);
    camera->transform().SetLocalPosition(engine::vec3(0.0f, 20.0f, -20.0f));
    auto* mover = root->gameObject().AddComponent<game::PlayerMove>();
    mover->body = &turning->transform();
    mover->mainCamera = camera->AddComponent<engine::Camera>();
    return &root->gameObject();
  });
  return *root;
}

int MoneyTest::coins() {
  return game::M_Coin::Coin(world);
}

engine::KeyValueStore& MoneyTest::store() {
  return *world.GetService<engine::KeyValueStore>();
}

}  // namespace money_test
