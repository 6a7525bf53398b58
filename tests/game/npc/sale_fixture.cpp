/*
 * Builds the small shop that the sale tests run in and gives them shortcuts to spawn customers,
 * stock shelves and step until something happens. The constructor registers the templates and the
 * asset registry, which BuildShop relies on when it instantiates shelves, customers and the desk.
 * BuildShop then fills the spawner, shelf and desk handles that the other helpers use, so it has
 * to run before them. It may run again after a test has destroyed the level.
 */
#include "tests/game/npc/sale_fixture.h"

#include <algorithm>
#include <string>

#include "engine/nav/nav_surface.h"
#include "game/content/asset_templates.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/customer_templates.h"
#include "game/content/item_template.h"
#include "game/content/money_templates.h"
#include "game/content/shelf_template.h"
#include "game/core/prefeb_need.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/production/item_control.h"
#include "game/production/put_down.h"

namespace npc_test {

using engine::vec3;

SaleTest::SaleTest() {
  game::RegisterAssetTemplates(world);
  game::RegisterCustomerTemplates(world.templates());
  game::RegisterCashierDeskTemplates(world.templates());
  game::RegisterMoneyTemplates(world.templates());
  // The registry object stands outside the level, so it outlives a level that a test destroys and
  // builds anew. It is filled before Init is called.
  engine::GameObject* assets = world.CreateObject("Assets");
  auto* registry = assets->AddComponent<game::PrefebNeed>();
  game::FillAssetRegistry(*registry);
  registry->Init();
}

// Stands are 8 apart in x, so shelves 0, 1 and 2 give -8, 0 and 8. The stand lies 2 short of the
// shelf in z, and BuildShop adds those 2 back when it places the shelf.
vec3 SaleTest::ShelfStand(int shelf) const {
  return vec3(8.0f * static_cast<float>(shelf) - 8.0f, 0.0f, kShelfZ - 2.0f);
}

// A negative `offered` means nine shelf places. Places and shelves are separate: with one kind and
// the default, nine stands are listed but only shelf 0 is built.
void SaleTest::BuildShop(const std::vector<game::ItemType>& shelfKinds, int offered, bool withDesk) {
  const int places = offered < 0 ? 9 : offered;
  level = Build([&](engine::World& w) {
    engine::GameObject* root = w.CreateObject("Level");
    engine::GameObject* floor = w.CreateObject("Floor", &root->transform());
    floor->transform().SetLocalPosition(vec3(0.0f, 0.0f, 0.0f));
    floor->AddComponent<engine::NavSurface>()->size = vec3(70.0f, 0.0f, 70.0f);

    auto* registry = w.CreateObject("AIAllPos", &root->transform())->AddComponent<game::AIAllPos>();
    // Sized to the larger of the two numbers, so there is an entry for each built shelf even when
    // fewer places are offered.
    registry->desks.resize(static_cast<std::size_t>(std::max<int>(places, static_cast<int>(shelfKinds.size()))));
    for (int k = 0; k < places; ++k) registry->itemDeskPos.push_back(ShelfStand(k));
    // Both desk stands are listed, but at most desk 0 is built. Its stand is 3 from the desk in z.
    registry->cashierDesk = {vec3(22.0f, 0.0f, -7.0f), vec3(-22.0f, 0.0f, -7.0f)};

    for (std::size_t k = 0; k < shelfKinds.size(); ++k) {
      engine::GameObject* shelf = w.Instantiate(game::ShelfTemplateName(shelfKinds[k]), &root->transform());
      shelf->transform().SetLocalPosition(ShelfStand(static_cast<int>(k)) + vec3(0.0f, 0.0f, 2.0f));
    }

    engine::GameObject* customers = w.CreateObject("AllCustomer", &root->transform());
    w.CreateObject("Unused", &customers->transform());
    engine::GameObject* inside = w.CreateObject("Customers", &customers->transform());
    engine::GameObject* entries = w.CreateObject("Entries", &customers->transform());
    w.CreateObject("Door", &entries->transform())->transform().SetLocalPosition(vec3(0.0f, 0.0f, -14.0f));
    auto* spawn = customers->AddComponent<game::AllCustomer>();
    spawn->container = &inside->transform();
    spawn->entryPoints = &entries->transform();
    for (std::string_view name : game::kCustomerTemplates) spawn->cusPFs.emplace_back(name);

    if (withDesk) {
      engine::GameObject* d = w.Instantiate(game::kCashierDeskTemplates[0], &root->transform());
      d->transform().SetLocalPosition(vec3(22.0f, 0.0f, -10.0f));
    }
    return root;
  });
  spawner = level->transform().Find("AllCustomer")->gameObject().GetComponent<game::AllCustomer>();
  // Cleared first because a rebuilt shop would otherwise keep the old level's entries in front,
  // and Stock and the tests index this list by shelf number.
  shelves.clear();
  for (game::PutDown* shelf : level->GetComponentsInChildren<game::PutDown>()) shelves.emplace_back(shelf);
  desk = game::CashierDesk::cashierDesk[0];
  StepSteps(3);  // the navmesh is built and the obstacles carved
}

// Adds the customer straight to the container without waiting for the spawner. Template 0 is used
// each time, so outfit indices mean the same in all tests. Callers run a step before they read the
// order.
game::AICus& SaleTest::SpawnCustomer(bool waitClothes) {
  engine::Transform* container = spawner->container.get();
  engine::GameObject* object = world.Instantiate(game::kCustomerTemplates[0], container);
  auto* customer = object->GetComponent<game::AICus>();
  if (waitClothes) customer->TryOnClothes();
  return *customer;
}

// The kind is set before the shelf receives the item. A count of zero puts nothing down.
void SaleTest::Stock(int shelf, game::ItemType kind, int count) {
  for (int i = 0; i < count; ++i) {
    engine::GameObject* item = world.Instantiate(game::kItemTemplate);
    item->GetComponent<game::ItemControl>()->ChangeType(kind);
    shelves[static_cast<std::size_t>(shelf)]->AIPutDown(item);
  }
}

// Puts the good directly under the given hand slot; no shelf is involved and nothing here lowers
// the customer's order.
game::ItemControl& SaleTest::GiveGood(game::AICus& customer, int slot, game::ItemType kind) {
  engine::GameObject* item = world.Instantiate(game::kItemTemplate, customer.Hand()->GetChild(slot));
  auto* control = item->GetComponent<game::ItemControl>();
  control->ChangeType(kind);
  return *control;
}

// Needs a shop built with its desk, since the desk handle is followed without a check.
game::MoneyTrigger& SaleTest::Pile() {
  return *desk->Pile();
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no step. It runs once per step, which lets a caller do work in it, such as refilling a
// shelf.
bool SaleTest::StepUntil(const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return true;
    StepSteps(1);
  }
  return done();
}

}  // namespace npc_test
