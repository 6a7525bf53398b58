/*
 * Measures a built level and the templates it draws on against the counts the shop needs, and logs
 * a warning for what falls short. The registry is read straight from the level, while customer and
 * cashier desk templates are instantiated under a temporary inactive holder, inspected there and
 * destroyed with it. Nothing is returned, so the log is the only result.
 */
#include "game/content/shop_check.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/shop_layout.h"
#include "game/core/prefeb_need.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/unlock/trigger_type.h"

namespace game {

namespace {

// Silent when the count suffices. With 3 places out of 9 the line reads: Shop: the AI registry
// holds 3 of the 9 shelf places needed.
void Short(engine::World& world, const std::string& what, int has, int needs, const std::string& unit) {
  if (has >= needs) return;
  world.log().Warning("Shop: " + what + " holds " + std::to_string(has) + " of the " + std::to_string(needs) + " " +
                      unit + " needed");
}

// Built asleep under `holder`, so nothing in it wakes or registers; removed at the end of the frame.
engine::GameObject* Inspect(engine::World& world, engine::Transform& holder, const std::string& name) {
  // An unregistered name gives null instead of reaching Instantiate, so callers must test the
  // result.
  return world.templates().Has(name) ? world.Instantiate(name, &holder) : nullptr;
}

void CheckRegistry(engine::World& world, engine::Transform& level) {
  const auto* registry = level.gameObject().GetComponentInChildren<AIAllPos>(true);
  // With no registry there is nothing to count, so this one warning replaces the four checks
  // below.
  if (!registry) {
    world.log().Warning("Shop: the level has no AI registry");
    return;
  }
  const int shelves = shop_level::kShelfPlaces;
  Short(world, "the AI registry", static_cast<int>(registry->itemDeskPos.size()), shelves, "shelf stand positions");
  Short(world, "the AI registry", static_cast<int>(registry->desks.size()), shelves, "shelf places");
  Short(world, "the AI registry", static_cast<int>(registry->aiGet.size()), shop_level::kPickUpSlots, "pick-up slots");
  Short(world, "the AI registry", static_cast<int>(registry->aiPut.size()), shop_level::kDropOffSlots,
        "drop-off slots");
}

void CheckCustomers(engine::World& world, engine::Transform& level, engine::Transform& holder) {
  const auto* spawner = level.gameObject().GetComponentInChildren<AllCustomer>(true);
  // A level without a customer spawner is passed over silently, since the template names to check
  // come from it.
  if (!spawner) return;
  const int largestOrder = AICus::kShelfKinds + AICus::kExtraGoods;
  // Both divisions round up. An order of 5 goods takes (5 + 1) / 2 = 3 bags, and the side served
  // first gets (3 + 1) / 2 = 2 of them. The same figure is asked of both sides.
  const int bagsPerSide = ((largestOrder + 1) / 2 + 1) / 2;  // one bag per two goods, left and right in turn
  for (const std::string& name : spawner->cusPFs) {
    engine::GameObject* customer = Inspect(world, holder, name);
    auto* cus = customer ? customer->GetComponent<AICus>() : nullptr;
    if (!cus) {
      world.log().Warning("Shop: customer template '" + name + "' is missing or holds no customer");
      continue;
    }
    const std::string what = "customer template '" + name + "'";
    Short(world, what, cus->handSlotCount(), largestOrder, "hand slots");
    const engine::Transform* left = cus->leftBag.get();
    const engine::Transform* right = cus->rightBag.get();
    // An unset bag counts as 0 slots, so it is reported as a shortage and never dereferenced.
    Short(world, what, left ? left->childCount() : 0, bagsPerSide, "left bag slots");
    Short(world, what, right ? right->childCount() : 0, bagsPerSide, "right bag slots");
  }
}

void CheckDesks(engine::World& world, engine::Transform& holder) {
  const auto kind = static_cast<std::size_t>(TriggerType::cashierDesk);
  // The list is indexed by trigger type. If it is too short to have an entry for cashier desks,
  // there are no names to check.
  if (kind >= PrefebNeed::buildPFList.size()) return;
  for (const std::string& name : PrefebNeed::buildPFList[kind]) {
    engine::GameObject* desk = Inspect(world, holder, name);
    const MoneyTrigger* pile = desk ? desk->GetComponentInChildren<MoneyTrigger>(true) : nullptr;
    const engine::Transform* slots = pile ? pile->slots.get() : nullptr;
    // A missing template, a desk without a money pile, a pile with no slots object and a slots
    // object without children all end in this one warning.
    if (!slots || slots->childCount() == 0) {
      world.log().Warning("Shop: cashier desk template '" + name + "' has no slot markers for its money");
    }
  }
}

}  // namespace

void CheckShopLevel(engine::World& world, engine::Transform& level) {
  CheckRegistry(world, level);
  engine::GameObject* holder = world.CreateObject("ShopCheck");
  // Must come before the first Inspect, which relies on the holder being inactive. The holder is
  // not parented to the level, so searches through the level do not meet the inspected copies.
  holder->SetActive(false);
  CheckCustomers(world, level, holder->transform());
  CheckDesks(world, holder->transform());
  world.Destroy(holder);
}

}  // namespace game
