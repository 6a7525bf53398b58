#include "game/content/shop_registry.h"

#include <string>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "game/content/customer_templates.h"
#include "game/content/shop_layout.h"
#include "game/content/template_parts.h"
#include "game/content/thief_templates.h"
#include "game/npc/thief_check.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/all_customer.h"
#include "game/npc/bubble_layout.h"

namespace game {

using engine::Transform;
using engine::vec3;

void BuildShopRegistry(engine::World& world, Transform& level) {
  using namespace shop_level;
  auto* registry = world.CreateObject("AIAllPos", &level)->AddComponent<AIAllPos>();
  // Shelves take their numbers in the order they are built, and the tree builds the shelf pads in
  // pad order, so shelf k stands on shelf marker k.
  registry->desks.resize(kShelfPlaces);
  for (vec3 shelf : kShelfPads) registry->itemDeskPos.push_back(shelf + kShelfStand);
  registry->aiGet.resize(kPickUpSlots);
  registry->aiPut.resize(kDropOffSlots);
}

void BuildShopCustomers(engine::World& world, Transform& level) {
  // Child 1 holds the customers, child 2 the doors they come in and go out by.
  engine::GameObject* spawner = world.CreateObject("AllCustomer", &level);
  AddChild(world, spawner->transform(), "Unused");
  Transform& inside = AddChild(world, spawner->transform(), "Customers");
  Transform& doors = AddChild(world, spawner->transform(), "Entries");
  for (vec3 at : shop_level::kCustomerDoors) AddChild(world, doors, "Entry", at);
  auto* customers = spawner->AddComponent<AllCustomer>();
  customers->container = &inside;
  customers->entryPoints = &doors;
  for (std::string_view name : kCustomerTemplates) customers->cusPFs.emplace_back(name);
  spawner->AddComponent<BubbleLayout>();
}

void BuildShopThieves(engine::World& world, Transform& level) {
  world.CreateObject("ThiefCheck", &level)->AddComponent<ThiefCheck>()->thiefPF = std::string(kShopThiefTemplate);
}

void RegisterShopThief(engine::Templates& templates) {
  templates.Register(std::string(kShopThiefTemplate), [](engine::World& world) {
    return BuildThief(world, shop_level::kThiefIn, shop_level::kThiefTake);
  });
}

}  // namespace game
