#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "game/production/item_type.h"
#include "tests/game/npc/npc_fixture.h"

namespace game {
class AICus;
class AllCustomer;
class CashierDesk;
class ItemControl;
class MoneyTrigger;
class PutDown;
}  // namespace game

namespace npc_test {

// A shop floor for customers and checkout: a 60 x 60 floor, the registry, shelves in a row along
// z = 4 (shelf k at x = 8k - 8, its stand 2 in front), a customer spawner with doors at z = -14,
// and cashier desk 0 at the registry's default place for it. The asset lists are filled as at
// start-up, so customers find their icons, emojis and clothes material.
class SaleTest : public NpcTest {
 protected:
  static constexpr float kShelfZ = 4.0f;

  SaleTest();

  // `shelfKinds[k]` becomes shelf number k. The registry offers `offered` shelf places (both of
  // its lists), at least as many as the shelves; -1 means nine.
  void BuildShop(const std::vector<game::ItemType>& shelfKinds, int offered = -1, bool withDesk = true);
  // A customer straight into the container, as the spawner makes one.
  game::AICus& SpawnCustomer(bool waitClothes = true);
  void Stock(int shelf, game::ItemType kind, int count);
  // A good of `kind` in hand slot `slot` of a customer, as if it had taken it.
  game::ItemControl& GiveGood(game::AICus& customer, int slot, game::ItemType kind);
  // Steps until `done` holds; false if it does not within `maxSteps`.
  bool StepUntil(const std::function<bool()>& done, int maxSteps = 3000);
  engine::vec3 ShelfStand(int shelf) const;
  game::MoneyTrigger& Pile();

  engine::Ref<game::AllCustomer> spawner;
  std::vector<engine::Ref<game::PutDown>> shelves;
  engine::Ref<game::CashierDesk> desk;
  engine::GameObject* level = nullptr;
};

}  // namespace npc_test
