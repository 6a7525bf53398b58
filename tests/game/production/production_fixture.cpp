/*
 * Builds the small world that the production tests share. The constructor puts the static game
 * state and the save record into a known condition before a test's SetUp runs, the helpers add
 * hands, zones, items and whole scenes, and StepSteps is what moves time on. Helpers that add
 * components directly do so in a live world; Build is there for objects whose parts must be wired
 * before they wake.
 */
#include "tests/game/production/production_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/content/item_template.h"
#include "game/core/process.h"
#include "game/game_start.h"

namespace production_test {

ProductionTest::ProductionTest() {
  // The reset has to come first, since the fresh save record set next is itself static and would
  // be lost.
  game::ResetAllStatics();
  game::Process::normalData = std::make_shared<game::NormalData>();
  game::RegisterItemTemplate(world.templates());
  engine::PhysicsWorld::Of(world).SetGravity(engine::vec3(0.0f));
}

ProductionTest::~ProductionTest() {
  // Runs before the world member is destroyed, so the static state is cleared while the world's
  // objects still exist.
  game::ResetAllStatics();
}

ProductionTest::Hand ProductionTest::MakeHand(bool player, engine::vec3 at, std::string tag) {
  engine::GameObject* body = world.CreateObject(player ? "PlayerRotateBody" : "WorkerBody");
  body->transform().SetPosition(at);
  auto* anm = body->AddComponent<engine::Animator>();
  engine::GameObject* arm = world.CreateObject("Arm", &body->transform());
  engine::GameObject* handObject = world.CreateObject("PlayerHand", &arm->transform());
  handObject->SetTag(std::move(tag));
  auto* collider = handObject->AddComponent<engine::BoxCollider>();
  collider->isTrigger = true;
  collider->size = engine::vec3(0.5f);
  engine::GameObject* label = world.CreateObject("MaxCanvas", &body->transform());
  // Created before the text so that the text is child 1, the index at which the tests read it.
  world.CreateObject("Background", &label->transform());
  world.CreateObject("Text", &label->transform())->AddComponent<engine::Text>()->text = "template";
  auto* hand = handObject->AddComponent<game::PlayerHand>();
  hand->anm = anm;
  hand->maxCvs = label;
  return {hand, anm, label, &body->transform()};
}

engine::GameObject* ProductionTest::MakeZone(std::string name, engine::vec3 at, engine::vec3 size) {
  engine::GameObject* zone = world.CreateObject(std::move(name));
  zone->transform().SetPosition(at);
  auto* collider = zone->AddComponent<engine::BoxCollider>();
  collider->isTrigger = true;
  collider->size = size;
  return zone;
}

void ProductionTest::SetSecondPlayerUpgradePaid(bool paid) {
  // Writes the amount still owed: 0 means paid and raises the capacity to 5, 50 leaves it at 4.
  game::Process::normalData->playerLevel.at(game::PlayerHand::kCapacityUpgradePad) = paid ? 0 : 50;
}

engine::GameObject* ProductionTest::Build(std::function<engine::GameObject*(engine::World&)> builder) {
  // A test may build several scenes, so a counter keeps the template names apart: TestScene0,
  // TestScene1 and so on.
  std::string name = "TestScene" + std::to_string(builds_++);
  world.templates().Register(name, std::move(builder));
  return world.Instantiate(name);
}

void ProductionTest::StepSteps(int steps) {
  // Advances in single steps so that physics and delayed calls run as in play; 50 steps make one
  // second.
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

game::ItemControl& ProductionTest::MakeItem(game::ItemType type, engine::Transform* parent) {
  engine::GameObject* object = world.Instantiate(game::kItemTemplate, parent);
  auto* item = object->GetComponent<game::ItemControl>();
  item->ChangeType(type);
  return *item;
}

std::vector<int> ProductionTest::ShownLooks(const game::ItemControl& item) {
  std::vector<int> shown;
  const engine::Transform& root = item.transform();
  // A look's index is its child position under the item, so the result can be compared with
  // ToIndex of a kind.
  for (int i = 0; i < root.childCount(); ++i) {
    if (root.GetChild(i)->gameObject().activeSelf()) shown.push_back(i);
  }
  return shown;
}

}  // namespace production_test
