// The shop, the level every level number plays, through the whole game as the app starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/nav_path.h"
#include "engine/nav/nav_system.h"
#include "engine/store/record_file.h"
#include "engine/ui/text.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/shop_layout.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/core/save_records.h"
#include "game/npc/ai_thief.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/money/start_coin.h"
#include "game/npc/thief_check.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cashier.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_put_item.h"
#include "game/npc/ai_worker.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"
#include "game/production/item_type.h"
#include "game/production/maker_desk.h"
#include "game/production/player_hand.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"
#include "tests/scenario/scenario_fixture.h"

namespace scenario {
namespace {

using engine::vec3;
using game::ItemType;
using game::TriggerType;
namespace shop = game::shop_level;

class ShopTest : public ScenarioTest {
 protected:
  ShopTest() { Frame(); }

  // Every pad paid but the last.
  void RestoreFinishedShop() {
    RestoreRecord([](game::NormalData& r) {
      for (int i = 0; i < game::kTriggerTypeCount; ++i) {
        const auto type = static_cast<TriggerType>(i);
        if (type == TriggerType::nextLevel) continue;
        for (int& price : game::PriceEntries(r, type)) price = 0;
      }
    });
  }

  game::AllTrigger& Builder() const { return *InLevel<game::AllTrigger>(); }
  game::Trigger& Pad(TriggerType type, int k) const {
    game::Trigger* pad = Builder().Pad(type, k);
    EXPECT_NE(pad, nullptr) << game::TriggerTypeName(type) << " " << k;
    return *pad;
  }
  // What pad k of `type` built: the station in its build container, or null.
  engine::GameObject* Built(TriggerType type, int k) const {
    engine::Transform* container = Pad(type, k).build.get();
    return container && container->childCount() > 0 ? &container->GetChild(0)->gameObject() : nullptr;
  }
  int CountInLevel(const std::string& name) const {
    int count = 0;
    std::vector<const engine::Transform*> open{&Level().transform()};
    while (!open.empty()) {
      const engine::Transform* t = open.back();
      open.pop_back();
      if (t->gameObject().name() == name) ++count;
      for (const engine::Transform* child : t->children()) open.push_back(child);
    }
    return count;
  }
  static int NumberOfPads(TriggerType type) {
    game::NormalData defaults;
    return static_cast<int>(game::PriceEntries(defaults, type).size());
  }
};

TEST_F(ShopTest, AFreshShopOffersTheFirstDeskBesideTheStartMoneyWhichPaysTheFirstThreePads) {
  EXPECT_EQ(Level().name(), "Level1");
  EXPECT_EQ(game::M_Level::LevelText()->text, "Level1");
  // One pad per entry of the default record, each at its marker, and only the first one shown.
  int pads = 0;
  for (int i = 0; i < game::kTriggerTypeCount; ++i) {
    const auto type = static_cast<TriggerType>(i);
    for (int k = 0; k < NumberOfPads(type); ++k, ++pads) {
      SCOPED_TRACE(std::string(game::TriggerTypeName(type)) + " " + std::to_string(k));
      const vec3 at = Pad(type, k).PadRoot()->position();
      EXPECT_LT(glm::distance(at, shop::PadMarker(type, k)), 1e-4f);
      EXPECT_EQ(Pad(type, k).gameObject().activeInHierarchy(), type == TriggerType::cashierDesk && k == 0);
    }
  }
  EXPECT_EQ(pads, 49);

  auto* money = InLevel<game::StartCoin>();
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->transform().childCount(), shop::kStartCoins);
  const game::NormalData& r = *game::Process::normalData;
  EXPECT_GE(shop::kStartCoins, r.cashierDesk[0] + r.itemDesk[0] + r.spawner[0]);
  // A few steps from the start, with the first pad ahead.
  const vec3 start = PlayerRoot().transform().position();
  EXPECT_LT(glm::distance(start, money->transform().position()), 8.0f);
  EXPECT_LT(glm::distance(start, shop::kCashierDeskPads[0]), 10.0f);

  auto* registry = game::AIAllPos::aipos.get();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->itemDeskPos.size(), 9u);
  EXPECT_EQ(registry->desks.size(), 9u);
  EXPECT_EQ(registry->aiGet.size(), 19u);
  EXPECT_EQ(registry->aiPut.size(), 6u);
  auto* customers = InLevel<game::AllCustomer>();
  ASSERT_NE(customers, nullptr);
  EXPECT_EQ(customers->transform().GetChild(2)->childCount(), 2);
  auto* thieves = InLevel<game::ThiefCheck>();
  ASSERT_NE(thieves, nullptr);
  EXPECT_TRUE(world->templates().Has(thieves->thiefPF));
}

// What each pad builds, and under which numbers the registry knows it, for the finished shop.
TEST_F(ShopTest, AFullyPaidShopIsRebuiltAtLoadUnderTheNumbersTheWorkersLookFor) {
  RestoreFinishedShop();
  Seconds(2.0f);
  auto* registry = game::AIAllPos::aipos.get();
  ASSERT_NE(registry, nullptr);

  // Shelf k displays kind k and is shelf number k, standing in front of its stand position.
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE("shelf " + std::to_string(k));
    engine::GameObject* station = Built(TriggerType::itemDesk, k);
    ASSERT_NE(station, nullptr);
    auto* shelf = station->GetComponentInChildren<game::PutDown>();
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->finType, static_cast<ItemType>(k));
    EXPECT_EQ(registry->desks[static_cast<std::size_t>(k)].get(), shelf);
    EXPECT_LT(glm::distance(registry->itemDeskPos[static_cast<std::size_t>(k)],
                            station->transform().position() + shop::kShelfStand),
              1e-4f);
  }

  // Spawner pads 0-3 sheep (point 0, slots 0-3), 4-7 silkworms (7, slots 7-10), 8-11 cotton (13, slots 13-16).
  const struct {
    ItemType raw;
    int num;
  } lines[] = {{ItemType::i10, 0}, {ItemType::i20, 7}, {ItemType::i30, 13}};
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("spawner " + std::to_string(k));
    engine::GameObject* station = Built(TriggerType::spawner, k);
    ASSERT_NE(station, nullptr);
    const auto& line = lines[k / 4];
    EXPECT_EQ(station->GetComponentInChildren<game::SpawnOri>()->spawnType, line.raw);
    auto* point = station->GetComponentInChildren<game::AIGetItem>();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->num, line.num);
    EXPECT_EQ(registry->aiGet[static_cast<std::size_t>(line.num + k % 4)].get(), point);
  }

  // Maker desks: what they make, their output point and slot, their drop-off point and slot.
  const struct {
    ItemType output;
    int getNum, getSlot, putNum, putSlot;  // -1: fed by hand only
  } desks[] = {{ItemType::i11, 4, 4, 0, 0},    {ItemType::i12, 5, 5, -1, -1},   {ItemType::i11, 4, 6, 0, 1},
               {ItemType::i21, 11, 11, 3, 3},  {ItemType::i22, 12, 12, -1, -1}, {ItemType::i31, 17, 17, 5, 5},
               {ItemType::i32, 18, 18, -1, -1}};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("maker desk " + std::to_string(k));
    engine::GameObject* station = Built(TriggerType::makerDesk, k);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetComponent<game::MakerDesk>()->spawnType, desks[k].output);
    auto* output = station->GetComponentInChildren<game::AIGetItem>();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->num, desks[k].getNum);
    EXPECT_EQ(registry->aiGet[static_cast<std::size_t>(desks[k].getSlot)].get(), output);
    auto* input = station->GetComponentInChildren<game::AIPutItem>();
    EXPECT_EQ(input ? input->num : -1, desks[k].putNum);
    if (input) {
      EXPECT_EQ(registry->aiPut[static_cast<std::size_t>(desks[k].putSlot)].get(), input);
    }
  }

  // The cashier desks: their customers wait at the registry's stand positions.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("cashier desk " + std::to_string(i));
    engine::GameObject* station = Built(TriggerType::cashierDesk, i);
    ASSERT_NE(station, nullptr);
    auto* desk = station->GetComponent<game::CashierDesk>();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->num, i);
    EXPECT_EQ(game::CashierDesk::cashierDesk[static_cast<std::size_t>(i)].get(), desk);
    const vec3 stand = station->transform().position() + game::desk_layout::kCustomerStand;
    EXPECT_LT(glm::distance(stand, registry->cashierDesk[static_cast<std::size_t>(i)]), 1e-4f);
  }

  // The staff: a shelf worker, cashier 0, a maker worker, cashier 1.
  EXPECT_EQ(CountInLevel("ShelfWorker"), 1);
  EXPECT_EQ(CountInLevel("Cashier0"), 1);
  EXPECT_EQ(CountInLevel("MakerWorker"), 1);
  EXPECT_EQ(CountInLevel("Cashier1"), 1);
  std::vector<int> workerTypes;
  for (auto* worker : Level().GetComponentsInChildren<game::AIWorker>()) workerTypes.push_back(worker->workerType);
  std::sort(workerTypes.begin(), workerTypes.end());
  EXPECT_EQ(workerTypes, (std::vector<int>{game::AIWorker::kShelfWorker, 1}));
  EXPECT_EQ(Level().GetComponentsInChildren<game::AICashier>().size(), 2u);

  // The record the last pads set: every shelf on offer, six customers, thieves allowed.
  EXPECT_EQ(game::Process::normalData->cusNum, 6);
  EXPECT_FLOAT_EQ(game::Process::normalData->itemUnlock, 9.0f);
  EXPECT_EQ(game::Process::normalData->thiefNum, 1);
  EXPECT_TRUE(Pad(TriggerType::nextLevel, 0).gameObject().activeInHierarchy());
  EXPECT_GT(InLevel<game::AllCustomer>()->cusNum(), 0);
}

// The finished shop run by its staff alone, the player standing by: nobody feeds the second desk
// of any line, so shelves 2, 5 and 8 stay empty, and the aisle fills with customers waiting there.
// Customers still come and go, and money still lands on the piles, long after the first minutes.
TEST_F(ShopTest, AShopRunByItsStaffKeepsTradingThoughSomeShelvesStayEmpty) {
  RestoreRecord([](game::NormalData& r) {
    for (int i = 0; i < game::kTriggerTypeCount; ++i) {
      const auto type = static_cast<TriggerType>(i);
      if (type == TriggerType::nextLevel) continue;
      for (int& price : game::PriceEntries(r, type)) price = 0;
    }
    r.cusNum = 6;
    r.itemUnlock = game::NormalData::kMaxItemUnlock;
  });
  auto onPiles = [] {
    int money = 0;
    for (const auto& desk : game::CashierDesk::cashierDesk) {
      if (desk && desk->Pile()) money += desk->Pile()->onTable;
    }
    return money;
  };
  Seconds(300.0f);
  for (int k : {2, 5, 8}) {
    EXPECT_EQ(Built(TriggerType::itemDesk, k)->GetComponentInChildren<game::PutDown>()->count(), 0) << "shelf " << k;
  }
  const int comeBefore = game::AllCustomer::historyNum;
  const int paidBefore = onPiles();
  Seconds(180.0f);
  EXPECT_GT(game::AllCustomer::historyNum, comeBefore + 3) << "new customers keep coming";
  EXPECT_GT(onPiles(), paidBefore + 10) << "and keep paying";
}

// Every walk of the game can be made with every station built: from the staff door and each
// customer door to every stand, pick-up and drop-off point, and no two of those points lie so close
// that a walk from one to the other would never be reported as an arrival.
TEST_F(ShopTest, EveryPlaceACharacterWalksToIsReachableInTheFinishedShop) {
  RestoreFinishedShop();
  Seconds(3.0f);  // the stations have grown in and been carved out of the navmesh
  auto* registry = game::AIAllPos::aipos.get();
  ASSERT_NE(registry, nullptr);

  struct Place {
    std::string name;
    vec3 at;
  };
  std::vector<Place> places;
  for (std::size_t k = 0; k < registry->itemDeskPos.size(); ++k)
    places.push_back({"shelf stand " + std::to_string(k), registry->itemDeskPos[k]});
  for (std::size_t i = 0; i < 2; ++i)
    places.push_back({"cashier stand " + std::to_string(i), registry->cashierDesk[i]});
  for (std::size_t s = 0; s < registry->aiGet.size(); ++s) {
    if (auto* point = registry->aiGet[s].get())
      places.push_back({"pick-up slot " + std::to_string(s), point->GetPos()});
  }
  for (std::size_t s = 0; s < registry->aiPut.size(); ++s) {
    if (auto* point = registry->aiPut[s].get())
      places.push_back({"drop-off slot " + std::to_string(s), point->GetPos()});
  }
  EXPECT_EQ(places.size(), 9u + 2u + 12u + 7u + 4u);  // twelve spawners, seven desk outputs, four desk inputs
  places.push_back({"trash point", shop::kTrashPoint});
  places.push_back({"thief's theft", shop::kThiefTake});
  for (std::size_t i = 0; i < 2; ++i) places.push_back({"cashier post " + std::to_string(i), shop::kCashierPosts[i]});
  std::vector<Place> entries{{"staff entry", shop::kStaffEntry}};
  for (vec3 door : shop::kCustomerDoors) entries.push_back({"customer door", door});
  places.insert(places.end(), entries.begin(), entries.end());

  engine::NavSystem& nav = engine::NavSystem::Of(*world);
  constexpr float kLargestCheckRange = 3.0f;  // a customer at a cashier desk
  for (std::size_t a = 0; a < places.size(); ++a) {
    SCOPED_TRACE(places[a].name);
    vec3 walkable;
    ASSERT_TRUE(nav.SamplePosition(places[a].at, 1.0f, walkable));
    EXPECT_LT(glm::distance(vec3(walkable.x, 0.0f, walkable.z), places[a].at), 0.05f) << "inside an obstacle";
    for (std::size_t b = a + 1; b < places.size(); ++b) {
      EXPECT_GT(glm::distance(places[a].at, places[b].at), kLargestCheckRange) << "and " << places[b].name;
    }
    for (const Place& from : entries) {
      const engine::NavPath path = nav.CalculatePath(from.at, places[a].at);
      ASSERT_EQ(path.status, engine::NavPath::Status::kComplete) << "from the " << from.name;
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(glm::distance(path.corners.back(), places[a].at), 0.1f) << "from the " << from.name;
    }
  }
}

// A new player with the joystick alone: the start money, then the first three pads one after the
// other as each is offered, walking out of every station that grows in around the character.
TEST_F(ShopTest, TheStartMoneyBuysTheFirstThreePadsByWalking) {
  auto* money = InLevel<game::StartCoin>();
  ASSERT_NE(money, nullptr);
  ASSERT_TRUE(WalkTo(money->transform().position(), 1.0f));
  ASSERT_TRUE(FramesUntil([&] { return game::M_Coin::Coin(*world) == shop::kStartCoins; }, 60 * 3));

  const std::pair<TriggerType, int> firstPads[] = {
      {TriggerType::cashierDesk, 0}, {TriggerType::itemDesk, 0}, {TriggerType::spawner, 0}};
  for (const auto& [type, k] : firstPads) {
    SCOPED_TRACE(std::string(game::TriggerTypeName(type)) + " " + std::to_string(k));
    game::Trigger& pad = Pad(type, k);
    ASSERT_TRUE(FramesUntil([&] { return pad.gameObject().activeInHierarchy(); }, 60 * 10)) << "never offered";
    ASSERT_TRUE(WalkTo(pad.transform().position(), 1.0f, 60 * 10));
    ASSERT_TRUE(FramesUntil([&] { return pad.unlock; }, 60 * 10));
    EXPECT_NE(Built(type, k), nullptr);
  }
  EXPECT_EQ(game::M_Coin::Coin(*world), 0);
  // Out of the sheep's pen that grew in around the character, into its volume.
  Seconds(1.0f);
  const vec3 sheep = Built(TriggerType::spawner, 0)->GetComponentInChildren<game::AIGetItem>()->GetPos();
  EXPECT_TRUE(WalkTo(sheep, 0.5f));
}

// A fresh shop played on from its first three pads: wool from the sheep to the shelf until the
// customers who came have what they want, then the desk's mat until they have paid, then the pile.
TEST_F(ShopTest, TheFirstCustomersAreServedAndTheirMoneyCollectedByPlaying) {
  game::M_Coin::GetCoin(*world, shop::kStartCoins);  // as the start money gives
  for (const auto& [type, k] : {std::pair{TriggerType::cashierDesk, 0}, std::pair{TriggerType::itemDesk, 0},
                                std::pair{TriggerType::spawner, 0}}) {
    game::Trigger& pad = Pad(type, k);
    ASSERT_TRUE(FramesUntil([&] { return pad.gameObject().activeInHierarchy(); }, 60 * 10));
    // From the south, round the counter and the shelf once they stand.
    ASSERT_TRUE(WalkTo(pad.transform().position() + vec3(-5.0f, 0.0f, -3.5f), 1.0f, 60 * 10));
    ASSERT_TRUE(WalkTo(pad.transform().position() + vec3(0.0f, 0.0f, -1.2f), 0.5f, 60 * 10));
    ASSERT_TRUE(FramesUntil([&] { return pad.unlock; }, 60 * 10));
    Seconds(1.0f);
  }
  const vec3 sheep = Built(TriggerType::spawner, 0)->GetComponentInChildren<game::AIGetItem>()->GetPos();
  const vec3 shelfStand = game::AIAllPos::aipos->itemDeskPos[0];
  auto shopping = [&] {
    for (auto* customer : Level().GetComponentsInChildren<game::AICus>()) {
      if (!customer->shelvesToVisit().empty()) return true;
    }
    return false;
  };
  ASSERT_TRUE(FramesUntil(shopping, 60 * 10)) << "no customer came";
  for (int round = 0; round < 6 && shopping(); ++round) {
    ASSERT_TRUE(WalkTo(sheep, 0.5f));
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 4; }, 60 * 20));
    ASSERT_TRUE(WalkTo(shelfStand + vec3(-4.0f, 0.0f, 4.0f), 0.5f));  // round the shelf to its front
    ASSERT_TRUE(WalkTo(shelfStand, 0.5f));
    ASSERT_TRUE(FramesUntil([&] { return Hand().handItemNum() == 0; }, 60 * 5));
    Seconds(3.0f);  // the customers take what they want
    ASSERT_TRUE(WalkTo(shelfStand + vec3(-4.0f, 0.0f, 4.0f), 0.5f));
  }
  ASSERT_FALSE(shopping()) << "still wanting after six rounds";

  auto* pile = Built(TriggerType::cashierDesk, 0)->GetComponentInChildren<game::MoneyTrigger>();
  ASSERT_NE(pile, nullptr);
  const vec3 mat = shop::kCashierDeskPads[0] + game::desk_layout::kMatAt;
  ASSERT_TRUE(WalkTo(mat + vec3(-4.0f, 0.0f, 0.0f), 0.5f));
  ASSERT_TRUE(WalkTo(mat, 0.5f));
  ASSERT_TRUE(FramesUntil([&] { return pile->onTable > 0; }, 60 * 30));
  Seconds(8.0f);  // the others in the queue pay too
  const int earned = pile->onTable;
  EXPECT_GT(earned, 0);
  EXPECT_EQ(game::Process::normalData->deskCoin[0], earned);

  const int before = game::M_Coin::Coin(*world);
  ASSERT_TRUE(WalkTo(pile->transform().position(), 0.5f));
  ASSERT_TRUE(FramesUntil([&] { return pile->onTable == 0; }, 60 * 10));
  EXPECT_EQ(game::M_Coin::Coin(*world), before + earned);
}

// The first desk grows in round the player standing on its pad, off its middle by `offset`: the
// player ends outside the counter's solid, on the side it stood nearer to.
TEST_F(ShopTest, AStationGrowingInRoundThePlayerMovesItOutThroughTheNearerSide) {
  const struct {
    vec3 offset;
    vec3 side;  // which way out, in world axes
  } cases[] = {{{0.3f, 0.0f, 0.3f}, {0.0f, 0.0f, 1.0f}},
               {{-0.2f, 0.0f, -0.35f}, {0.0f, 0.0f, -1.0f}},
               {{1.2f, 0.0f, 0.1f}, {1.0f, 0.0f, 0.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.z));
    RestoreRecord([](game::NormalData&) {});
    game::M_Coin::GetCoin(*world, 10);
    game::Trigger& pad = Pad(TriggerType::cashierDesk, 0);
    const vec3 centre = pad.transform().position();
    PlayerRoot().transform().SetPosition(vec3(centre.x, 0.0f, centre.z) + c.offset);
    ASSERT_TRUE(FramesUntil([&] { return pad.unlock; }, 60 * 5));
    Seconds(1.0f);
    const vec3 away = PlayerRoot().transform().position() - centre;
    // The counter is 3.2 x 1.3; its solid 0.15 smaller each side, the body 0.45 round.
    EXPECT_TRUE(std::abs(away.x) >= 1.45f + 0.45f - 0.01f || std::abs(away.z) >= 0.5f + 0.45f - 0.01f)
        << "inside at " << away.x << ", " << away.z;
    EXPECT_GT(glm::dot(away, c.side), 0.9f);
  }
}

TEST_F(ShopTest, PayingTheLastPadReplaysAnEmptyShop) {
  RestoreRecord([](game::NormalData& r) {
    for (int i = 0; i < game::kTriggerTypeCount; ++i) {
      for (int& price : game::PriceEntries(r, static_cast<TriggerType>(i))) price = 0;
    }
    r.nextLevel = 2;
  });
  Seconds(0.5f);
  game::M_Coin::GetCoin(*world, 5);
  game::Trigger& last = Pad(TriggerType::nextLevel, 0);
  ASSERT_TRUE(last.gameObject().activeInHierarchy());
  const engine::Ref<engine::GameObject> oldLevel(&Level());
  const vec3 on = last.transform().position();
  PlayerRoot().transform().SetPosition(vec3(on.x, 0.0f, on.z));
  ASSERT_TRUE(FramesUntil([&] { return game::M_Main::level->insLevel.get() != oldLevel.get(); }, 60 * 5));

  engine::GameObject* level = game::M_Main::level->insLevel.get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(game::M_Level::LevelText()->text, "Level1");  // a replay keeps the level number
  EXPECT_EQ(level->name(), "Level1");  // the same shop serves every level number
  Frames(2);
  auto* builder = level->GetComponentInChildren<game::AllTrigger>();
  ASSERT_NE(builder, nullptr);
  EXPECT_TRUE(builder->Pad(TriggerType::cashierDesk, 0)->gameObject().activeInHierarchy());
  EXPECT_EQ(level->GetComponentsInChildren<game::PutDown>().size(), 0u);
  EXPECT_EQ(level->GetComponentsInChildren<game::CashierDesk>().size(), 0u);
  EXPECT_EQ(game::M_Coin::Coin(*world), 0);
  EXPECT_EQ(*game::Process::normalData, game::NormalData{});
  // The start money waits again.
  auto* money = level->GetComponentInChildren<game::StartCoin>();
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(money->gameObject().activeInHierarchy());
}

// Thieves in the shop, forced with the developer key once the first desk's pile holds money.
class ShopThiefTest : public ShopTest {
 protected:
  static constexpr int kSaved = 25;

  ShopThiefTest() {
    RestoreRecord([](game::NormalData& r) {
      r.cashierDesk[0] = 0;
      r.thiefNum = 1;
      r.deskCoin[0] = kSaved;
    });
    Seconds(1.0f);
  }
  game::AIThief* ForceThief() {
    world->input().QueueKeyDown(game::ThiefCheck::kForceKey);
    Frame();
    world->input().QueueKeyUp(game::ThiefCheck::kForceKey);
    Frame();
    return InLevel<game::AIThief>();
  }
  game::MoneyTrigger& Pile() const { return *InLevel<game::MoneyTrigger>(); }
  int Coins() const { return game::M_Coin::Coin(*world); }
};

TEST_F(ShopThiefTest, ACaughtThiefsLootEndsUpInTheWallet) {
  ASSERT_EQ(Pile().onTable, kSaved);
  // On the thief's way between its door and the pile.
  ASSERT_TRUE(WalkTo((shop::kThiefIn + shop::kThiefTake) * 0.5f, 0.5f));
  Seconds(1.0f);  // the start money on the way lands
  const int before = Coins();
  game::AIThief* thief = ForceThief();
  ASSERT_NE(thief, nullptr);
  const engine::Ref<game::AIThief> seen(*thief);
  ASSERT_TRUE(FramesUntil([&] { return seen && seen->takeOver; }, 60 * 30));
  EXPECT_EQ(Pile().onTable, kSaved - 10);
  ASSERT_TRUE(FramesUntil([&] { return seen && seen->caught(); }, 60 * 15));
  ASSERT_TRUE(FramesUntil([&] { return !seen; }, 60 * 5));

  ASSERT_TRUE(WalkOverLooseMoney());
  Seconds(1.0f);
  EXPECT_EQ(Coins(), before + 10);
  EXPECT_TRUE(Level().GetComponentsInChildren<game::MoneyAddOne>().empty());
}

TEST_F(ShopThiefTest, AnEscapedThiefsLootIsStillGoneAfterARestart) {
  ASSERT_TRUE(WalkTo(vec3(40.0f, 0.0f, -5.0f), 0.5f));  // far from the thief's way
  game::AIThief* thief = ForceThief();
  ASSERT_NE(thief, nullptr);
  const engine::Ref<game::AIThief> seen(*thief);
  ASSERT_TRUE(FramesUntil([&] { return !seen; }, 60 * 60));
  EXPECT_EQ(Pile().onTable, kSaved - 10);

  Restart();
  Seconds(1.0f);
  EXPECT_EQ(Pile().onTable, kSaved - 10);
  EXPECT_EQ(game::Process::normalData->deskCoin[0], kSaved - 10);
}

}  // namespace
}  // namespace scenario
