// The autoplayer's scan remembers what it found below each object and walks again only where the
// scene's tree changed. Every kind of change must make it look again: a scanner that has seen the
// scene before finds exactly what a fresh one finds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay/scene_scan.h"
#include "engine/core/world.h"
#include "game/game_start.h"
#include "game/money/money_add_one.h"
#include "game/production/item_control.h"
#include "game/production/trash.h"

namespace {

// A component of no class the scan looks for.
class Label final : public engine::Component {
 public:
  std::string TypeName() const override { return "Label"; }
};

// Shop: Bin [Trash] > Lid [Label]; Coins > Coin0, Coin1 [MoneyAddOne]; Crate [Label] > Good
// [ItemControl] > Look [MoneyAddOne, hidden below the item]. Floor [Label] > Tile.
struct SmallShop {
  engine::World world;
  engine::GameObject* shop = world.CreateObject("Shop");
  engine::GameObject* bin = world.CreateObject("Bin", &shop->transform());
  engine::GameObject* lid = world.CreateObject("Lid", &bin->transform());
  engine::GameObject* coins = world.CreateObject("Coins", &shop->transform());
  engine::GameObject* coin0 = world.CreateObject("Coin0", &coins->transform());
  engine::GameObject* coin1 = world.CreateObject("Coin1", &coins->transform());
  engine::GameObject* crate = world.CreateObject("Crate", &shop->transform());
  engine::GameObject* good = world.CreateObject("Good", &crate->transform());
  engine::GameObject* look = world.CreateObject("Look", &good->transform());
  engine::GameObject* floor = world.CreateObject("Floor");
  engine::GameObject* tile = world.CreateObject("Tile", &floor->transform());
  game::Trash* trash = bin->AddComponent<game::Trash>();

  SmallShop() {
    trash->indicator = &lid->transform();
    lid->AddComponent<Label>();
    coin0->AddComponent<game::MoneyAddOne>();
    coin1->AddComponent<game::MoneyAddOne>();
    crate->AddComponent<Label>();
    good->AddComponent<game::ItemControl>();
    look->AddComponent<game::MoneyAddOne>();
    floor->AddComponent<Label>();
  }
  ~SmallShop() { game::ResetAllStatics(); }
};

// Everything a scan found, list by list, in order.
std::vector<const void*> Finds(const app::autoplay::SceneScan& s) {
  std::vector<const void*> all;
  auto add = [&](const auto& list) {
    all.insert(all.end(), list.begin(), list.end());
    all.push_back(nullptr);  // keeps the lists apart
  };
  add(s.pads), add(s.piles), add(s.looseMoney), add(s.startMoney), add(s.spawners), add(s.makers);
  add(s.makerInputs), add(s.makerOutputs), add(s.shelves), add(s.desks), add(s.trash), add(s.thieves);
  add(s.customers), add(s.workers), add(s.items);
  return all;
}

std::vector<const void*> FreshFinds(engine::World& world) {
  app::autoplay::SceneScanner fresh;
  return Finds(fresh.Scan(world));
}

struct Change {
  std::string name;
  std::function<void(SmallShop&)> apply;
  std::function<void(SmallShop&)> setUp = [](SmallShop&) {};  // before the scanner's first look
};

TEST(SceneScan, ARememberedSceneIsScannedAgainWhereverItsTreeChanged) {
  const std::vector<Change> changes = {
      {"an object switched off", [](SmallShop& s) { s.coin0->SetActive(false); }},
      {"a switched-off object switched on again", [](SmallShop& s) { s.coins->SetActive(true); },
       [](SmallShop& s) { s.coins->SetActive(false); }},
      {"a component disabled", [](SmallShop& s) { s.trash->SetEnabled(false); }},
      {"a component added deep down", [](SmallShop& s) { s.lid->AddComponent<game::MoneyAddOne>(); }},
      {"an object made below a remembered one",
       [](SmallShop& s) { s.world.CreateObject("Coin2", &s.tile->transform())->AddComponent<game::MoneyAddOne>(); }},
      {"an object carried to another parent", [](SmallShop& s) { s.coin1->transform().SetParent(&s.bin->transform()); }},
      {"an object carried below an item", [](SmallShop& s) { s.coin0->transform().SetParent(&s.good->transform()); }},
      {"siblings reordered", [](SmallShop& s) { s.coin1->transform().SetSiblingIndex(0); }},
      {"a sibling sent last", [](SmallShop& s) { s.coin0->transform().SetAsLastSibling(); }},
      {"an object destroyed",
       [](SmallShop& s) {
         s.world.Destroy(s.coin0);
         s.world.Step(0.0f);
       }},
      {"a component destroyed",
       [](SmallShop& s) {
         s.world.Destroy(s.good->GetComponent<game::ItemControl>());
         s.world.Step(0.0f);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    SmallShop shop;
    change.setUp(shop);
    app::autoplay::SceneScanner scanner;
    const std::vector<const void*> before = Finds(scanner.Scan(shop.world));
    ASSERT_EQ(before, FreshFinds(shop.world));
    change.apply(shop);
    const std::vector<const void*> after = FreshFinds(shop.world);
    EXPECT_NE(after, before) << "the change shows in a fresh scan";
    EXPECT_EQ(Finds(scanner.Scan(shop.world)), after);
  }
}

TEST(SceneScan, AnUnchangedTreeIsTakenAsRememberedEvenWhenThingsMoved) {
  SmallShop shop;
  app::autoplay::SceneScanner scanner;
  const std::vector<const void*> first = Finds(scanner.Scan(shop.world));
  EXPECT_EQ(scanner.lastVisits(), 10u) << "every object but the look below the item";
  const std::uint64_t version = shop.shop->transform().treeVersion();
  shop.coin0->transform().SetPosition(engine::vec3(3.0f, 0.0f, 1.0f));
  shop.crate->transform().SetLocalScale(engine::vec3(2.0f));
  EXPECT_EQ(shop.shop->transform().treeVersion(), version) << "poses are no tree change";
  EXPECT_EQ(Finds(scanner.Scan(shop.world)), first);
  EXPECT_EQ(scanner.lastVisits(), 2u) << "only the two roots";

  shop.coin1->SetActive(false);
  scanner.Scan(shop.world);
  // Down the changed path, Shop > Coins > Coin1, and the remembered siblings on the way.
  EXPECT_EQ(scanner.lastVisits(), 7u);
}

}  // namespace
