/*
 * Checks the registry that hands numbered slots to pick-up points, drop-off points and shelves,
 * and the item traffic that then runs through those slots. The fixture sizes the registry's lists
 * by hand and builds stations one at a time, so a test can look up which slot each took as soon as
 * it is built. A registry has to exist before the stations, since a station built without one is
 * refused and logged. Later tests use the real level and desk templates instead, then move items
 * through the registered points. The current registry and the shelf counter are static, so some
 * tests check how they carry over from one registry to the next.
 */
#include "game/npc/ai_all_pos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/content/item_template.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/production_test_level.h"
#include "game/content/spawner_templates.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_put_item.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/only_take.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "tests/game/npc/npc_fixture.h"

namespace {

using engine::vec3;
using game::AIAllPos;
using game::AIGetItem;
using game::AIPutItem;
using game::ItemType;

class AIAllPosTest : public npc_test::NpcTest {
 protected:
  // Sizes the lists directly, because a number at or beyond the end of its list is refused. A list
  // left at zero therefore accepts nothing. Call this before building points or shelves.
  AIAllPos& MakeRegistry(int getSlots, int putSlots = 0, int shelfPlaces = 0) {
    auto* registry = world.CreateObject("AIAllPos")->AddComponent<AIAllPos>();
    registry->aiGet.resize(static_cast<std::size_t>(getSlots));
    registry->aiPut.resize(static_cast<std::size_t>(putSlots));
    registry->desks.resize(static_cast<std::size_t>(shelfPlaces));
    return *registry;
  }

  // The number is set inside the Build callback so that it is in place when the point registers.
  // Callers look up the slot right after this returns, without stepping the world.
  AIGetItem& MakeGetPoint(int num) {
    AIGetItem* point = nullptr;
    Build([&](engine::World& w) {
      engine::GameObject* object = w.CreateObject("PickUp" + std::to_string(num));
      point = object->AddComponent<AIGetItem>();
      point->num = num;
      return object;
    });
    return *point;
  }

  // A drop-off point two levels below a maker desk, as in the desk templates.
  AIPutItem& MakePutPoint(int num) {
    // The pointer is filled in by the callback, while Build receives the desk as the root. That
    // way the point already has its MakerDesk ancestor when the whole hierarchy starts.
    AIPutItem* point = nullptr;
    Build([&](engine::World& w) {
      engine::GameObject* desk = w.CreateObject("Desk");
      desk->AddComponent<game::MakerDesk>();
      engine::GameObject* zones = w.CreateObject("Zones", &desk->transform());
      engine::GameObject* object = w.CreateObject("DropOff" + std::to_string(num), &zones->transform());
      point = object->AddComponent<AIPutItem>();
      point->num = num;
      return desk;
    });
    return *point;
  }

  // A shelf carries no number of its own: its slot comes from the running counter
  // AIAllPos::addNum, so the order of these calls decides the slots.
  game::PutDown& MakeShelf() {
    game::PutDown* shelf = nullptr;
    Build([&](engine::World& w) {
      engine::GameObject* object = w.CreateObject("Shelf");
      shelf = object->AddComponent<game::PutDown>();
      return object;
    });
    return *shelf;
  }

  // Compares addresses, so two points with the same number are told apart. Returns the first
  // matching index, or -1 when the point is in no slot, which is also how SlotCase marks a
  // refusal.
  template <class T>
  static int SlotOf(const std::vector<engine::Ref<T>>& list, const T& point) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].get() == &point) return static_cast<int>(i);
    }
    return -1;
  }

  static vec3 VolumeCentre(const engine::GameObject& object) {
    const auto* volume = object.GetComponent<engine::BoxCollider>();
    return object.transform().TransformPoint(volume->center);
  }
  // Tests in the collider's own space, so position, rotation and scale of the object are accounted
  // for. The border counts as inside: with a size of 2 along an axis, offsets from -1 to 1 from
  // the centre pass. The object must have a BoxCollider, as the pointer is used unchecked.
  static bool Inside(vec3 p, const engine::GameObject& object) {
    const auto* volume = object.GetComponent<engine::BoxCollider>();
    const vec3 local = object.transform().InverseTransformPoint(p) - volume->center;
    return glm::all(glm::lessThanEqual(glm::abs(local), volume->size * 0.5f));
  }
};

// One row of the slot table. nums and slots run in parallel and must have equal length, because
// the test indexes both with the same counter.
struct SlotCase {
  const char* name;
  bool dropOff;  // aiPut, else aiGet
  int listSize;
  std::vector<int> nums;   // registered one after the other
  std::vector<int> slots;  // the slot each one takes, -1 when refused
};

// Lets GoogleTest print a case by its name. It has to stay in the namespace of SlotCase to be
// found by argument-dependent lookup.
void PrintTo(const SlotCase& c, std::ostream* os) {
  *os << c.name;
}

class AIAllPosSlotTest : public AIAllPosTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(AIAllPosSlotTest, PointsTakeTheirSlotsByNumber) {
  const SlotCase& c = GetParam();
  // Only the list under test gets slots; the other one stays empty.
  AIAllPos& registry = MakeRegistry(c.dropOff ? 0 : c.listSize, c.dropOff ? c.listSize : 0);
  // Built from the slots actually observed, then compared with the registry at the end. For
  // numbers 4, 4, 4 the slots are 4, 6, 6, so entry 6 is written twice and ends up as the third
  // point.
  std::vector<engine::Object*> last(static_cast<std::size_t>(c.listSize), nullptr);  // latest taker per slot
  for (std::size_t i = 0; i < c.nums.size(); ++i) {
    int slot = -1;
    engine::Object* point = nullptr;
    if (c.dropOff) {
      AIPutItem& p = MakePutPoint(c.nums[i]);
      slot = SlotOf(registry.aiPut, p);
      point = &p;
    } else {
      AIGetItem& p = MakeGetPoint(c.nums[i]);
      slot = SlotOf(registry.aiGet, p);
      point = &p;
    }
    // Looked up right after each point is built, since a later point may push this one out of its
    // slot.
    EXPECT_EQ(slot, c.slots[i]) << "point " << i << " numbered " << c.nums[i];
    if (slot >= 0) last[static_cast<std::size_t>(slot)] = point;
  }
  // A taken slot holds the last point that went there: numbers outside the spawner groups replace.
  for (int s = 0; s < c.listSize; ++s) {
    // Both branches are cast to the common base, because the conditional needs one type and the
    // addresses are compared with the Object pointers in last.
    engine::Object* held = c.dropOff ? static_cast<engine::Object*>(registry.aiPut[static_cast<std::size_t>(s)].get())
                                     : static_cast<engine::Object*>(registry.aiGet[static_cast<std::size_t>(s)].get());
    EXPECT_EQ(held, last[static_cast<std::size_t>(s)]) << "slot " << s;
  }
  // The log is checked in both directions: a refusal must be reported, and a case without one must
  // not log that message.
  const bool refused = std::find(c.slots.begin(), c.slots.end(), -1) != c.slots.end();
  EXPECT_EQ(world.log().Contains("is not registered"), refused);
}

// The rows cover group filling, replacement and the end of the list. In SecondFourReplacesASix, 6
// takes slot 6, the first 4 takes slot 4, and the second 4 finds it taken and moves to 6,
// displacing the first point. In GroupCutShortByTheList, a list of two ends the group after slots
// 0 and 1, so the third 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, AIAllPosSlotTest,
    ::testing::Values(SlotCase{"WoolSpawnersFillZeroToThree", false, 19, {0, 0, 0, 0, 0}, {0, 1, 2, 3, -1}},
                      SlotCase{"SilkSpawnersFillSevenToTen", false, 19, {7, 7, 7, 7, 7}, {7, 8, 9, 10, -1}},
                      SlotCase{
                          "CottonSpawnersFillThirteenToSixteen", false, 19, {13, 13, 13, 13, 13}, {13, 14, 15, 16, -1}},
                      SlotCase{"SecondFourGoesToSixThirdReplacesIt", false, 19, {4, 4, 4}, {4, 6, 6}},
                      SlotCase{"SecondFourReplacesASix", false, 19, {6, 4, 4}, {6, 4, 6}},
                      SlotCase{"OutputsTakeTheirNumberUpToTheEnd", false, 19, {5, 11, 18, 19}, {5, 11, 18, -1}},
                      SlotCase{"GroupCutShortByTheList", false, 2, {0, 0, 0}, {0, 1, -1}},
                      SlotCase{"SecondZeroDropOffGoesToOneThirdReplacesIt", true, 6, {0, 0, 0}, {0, 1, 1}},
                      SlotCase{"SecondZeroDropOffReplacesAOne", true, 6, {1, 0, 0}, {1, 0, 1}},
                      SlotCase{"DropOffsTakeTheirNumberUpToTheEnd", true, 6, {3, 5, 6}, {3, 5, -1}}),
    [](const ::testing::TestParamInfo<SlotCase>& param) { return param.param.name; });

TEST_F(AIAllPosTest, WithoutARegistryEverythingIsRefused) {
  AIGetItem& get = MakeGetPoint(0);
  AIPutItem& put = MakePutPoint(0);
  MakeShelf();
  // A refused shelf must not use up a number.
  EXPECT_EQ(AIAllPos::addNum, 0);
  EXPECT_TRUE(world.log().Contains("pick-up point 0 of 'PickUp0' is not registered"));
  EXPECT_TRUE(world.log().Contains("drop-off point 0 of 'DropOff0' is not registered"));
  EXPECT_TRUE(world.log().Contains("shelf 'Shelf' is not registered"));
  EXPECT_FALSE(get.CanGet());  // nothing to serve either
  EXPECT_EQ(get.TakeItem(), nullptr);
  EXPECT_TRUE(put.CanPut());  // its own desk is there
}

TEST_F(AIAllPosTest, DestroyedEntriesReadEmptyAndTheGroupRefillsThem) {
  AIAllPos& registry = MakeRegistry(19, 0, 2);
  std::vector<AIGetItem*> wool;
  // Four points numbered 0 fill slots 0 to 3, leaving the group no free slot until one is
  // destroyed.
  for (int i = 0; i < 4; ++i) wool.push_back(&MakeGetPoint(0));
  game::PutDown& shelf = MakeShelf();
  ASSERT_EQ(registry.desks[0].get(), &shelf);

  world.Destroy(&wool[1]->gameObject());
  world.Destroy(&shelf.gameObject());
  StepSteps(1);
  EXPECT_FALSE(registry.aiGet[1]);
  EXPECT_FALSE(registry.desks[0]);
  EXPECT_TRUE(registry.aiGet[0] && registry.aiGet[2] && registry.aiGet[3]);

  AIGetItem& again = MakeGetPoint(0);
  // Slots 0, 2 and 3 are still held, so the gap at 1 is the group's only free place.
  EXPECT_EQ(SlotOf(registry.aiGet, again), 1);
  // Shelf numbers only count up: the next shelf is number 1, and shelf 0 stays not built.
  game::PutDown& next = MakeShelf();
  EXPECT_EQ(SlotOf(registry.desks, next), 1);
  EXPECT_EQ(AIAllPos::addNum, 2);
}

TEST_F(AIAllPosTest, ANewLevelsRegistryNumbersItsShelvesFromZero) {
  AIAllPos& first = MakeRegistry(0, 0, 3);
  MakeShelf();
  MakeShelf();
  ASSERT_EQ(AIAllPos::addNum, 2);
  world.Destroy(&first.gameObject());
  StepSteps(1);
  EXPECT_FALSE(AIAllPos::aipos);
  MakeShelf();
  // The counter is static and outlives its registry, so it still reads 2 here; the refused third
  // shelf leaves it unchanged.
  EXPECT_EQ(AIAllPos::addNum, 2);  // refused: no registry

  AIAllPos& second = MakeRegistry(0, 0, 3);
  EXPECT_EQ(AIAllPos::aipos.get(), &second);
  // Creating a registry resets the counter. Without that, the shelf built next would land in slot
  // 2 instead of slot 0.
  EXPECT_EQ(AIAllPos::addNum, 0);
  game::PutDown& shelf = MakeShelf();
  EXPECT_EQ(second.desks[0].get(), &shelf);
  EXPECT_EQ(AIAllPos::addNum, 1);
}

TEST_F(AIAllPosTest, TheTestLevelsStationsServeTheirSlots) {
  engine::GameObject* level = world.Instantiate(game::kProductionTestLevel);
  ASSERT_NE(level, nullptr);
  // The level brings its own registry, so this test doesn't call MakeRegistry.
  AIAllPos& registry = *AIAllPos::aipos;
  auto* shelf = level->GetComponentInChildren<game::PutDown>();
  EXPECT_EQ(registry.desks[0].get(), shelf);
  ASSERT_EQ(registry.itemDeskPos.size(), 1u);
  EXPECT_TRUE(Inside(registry.itemDeskPos[0], shelf->gameObject()));

  // Slots 0, 7, 13: the three spawners; 4: the yarn desk's output; drop-off 0: its input.
  std::vector<int> taken;
  // Collects the occupied slots in ascending order, so the comparison below also proves that the
  // remaining slots are empty.
  for (int s = 0; s < static_cast<int>(registry.aiGet.size()); ++s) {
    if (registry.aiGet[static_cast<std::size_t>(s)]) taken.push_back(s);
  }
  EXPECT_EQ(taken, (std::vector<int>{0, 4, 7, 13}));
  const ItemType spawned[] = {ItemType::i10, ItemType::i20, ItemType::i30};
  const int groups[] = {0, 7, 13};
  for (int i = 0; i < 3; ++i) {
    AIGetItem& point = *registry.aiGet[static_cast<std::size_t>(groups[i])];
    ASSERT_TRUE(point.spawnori);
    EXPECT_EQ(point.spawnori->spawnType, spawned[i]);
    EXPECT_TRUE(Inside(point.GetPos(), point.spawnori->gameObject()));
  }
  auto* desk = level->GetComponentInChildren<game::MakerDesk>();
  AIGetItem& output = *registry.aiGet[4];
  ASSERT_TRUE(output.take);
  EXPECT_EQ(output.take->Desk(), desk);
  EXPECT_TRUE(Inside(output.GetPos(), output.take->gameObject()));
  ASSERT_TRUE(registry.aiPut[0]);
  AIPutItem& input = *registry.aiPut[0];
  EXPECT_TRUE(Inside(input.GetPos(), desk->transform().Find("Zones/InputZone")->gameObject()));
  for (std::size_t s = 1; s < registry.aiPut.size(); ++s) EXPECT_FALSE(registry.aiPut[s]) << "drop-off " << s;

  // The sheep's point hands out what its spawner grows, leaving it in its slot. Its answer to
  // CanGet comes while the wool is still on its way.
  AIGetItem& sheep = *registry.aiGet[0];
  EXPECT_FALSE(sheep.CanGet());
  engine::GameObject* wool = nullptr;
  // Tries once per step and stops at the first item handed out, with 400 steps as the limit so
  // that a spawner that never delivers fails the test instead of hanging it.
  for (int i = 0; i < 400 && !wool; ++i) {
    StepSteps(1);
    wool = sheep.TakeItem();
    if (wool) {
      EXPECT_TRUE(sheep.CanGet());
    }
  }
  ASSERT_NE(wool, nullptr);
  EXPECT_EQ(wool->GetComponent<game::ItemControl>()->type, ItemType::i10);
  // The wool's grandparent is still the spawner, which shows that TakeItem returned the item
  // without moving it to another parent.
  EXPECT_EQ(wool->transform().parent()->parent(), &sheep.spawnori->transform());

  // Fed through its drop-off point until full, the desk's output point then hands out yarn.
  for (int i = 0; i < desk->putMax; ++i) {
    // Asked before each item, so the desk must accept exactly putMax items: a refusal that comes
    // too early fails here, one that comes too late fails after the loop.
    ASSERT_TRUE(input.CanPut());
    engine::GameObject* item = world.Instantiate(game::kItemTemplate);
    item->GetComponent<game::ItemControl>()->ChangeType(ItemType::i10);
    input.PutItem(item);
  }
  EXPECT_FALSE(input.CanPut());
  // Being full of input is not enough; the output has nothing to give until a conversion has
  // finished.
  EXPECT_FALSE(output.CanGet());
  StepSteps(150);  // a conversion takes 2 s
  ASSERT_TRUE(output.CanGet());
  engine::GameObject* yarn = output.TakeItem();
  ASSERT_NE(yarn, nullptr);
  EXPECT_EQ(yarn->GetComponent<game::ItemControl>()->type, ItemType::i11);
  EXPECT_EQ(yarn->transform().parent(), &output.take->transform());
}

TEST_F(AIAllPosTest, StationsPlacedTwiceKeepApartInTheRegistry) {
  AIAllPos& registry = MakeRegistry(19, 6);
  // Everything hangs under one root, so the stations start together and register in a single
  // Build.
  Build([](engine::World& w) {
    engine::GameObject* shop = w.CreateObject("Shop");
    for (int i = 0; i < 2; ++i) {
      game::BuildSpawnerStation(w, ItemType::i10, game::DefaultSpawnerPoint(ItemType::i10))
          ->transform()
          .SetParent(&shop->transform());
      game::BuildMakerDesk(w, ItemType::i11, game::DefaultMakerDeskPoints(ItemType::i11))
          ->transform()
          .SetParent(&shop->transform());
    }
    // These points are given explicitly: output 12 and input 4. The dress desk after it also
    // defaults to output 12, which sets up a clash between two different desks.
    game::BuildMakerDesk(w, ItemType::i21, {12, 4})->transform().SetParent(&shop->transform());
    game::BuildMakerDesk(w, ItemType::i22, game::DefaultMakerDeskPoints(ItemType::i22))
        ->transform()
        .SetParent(&shop->transform());
    return shop;
  });
  // A generic lambda, because the two lists hold references to different types.
  auto taken = [](const auto& list) {
    std::vector<int> slots;
    for (std::size_t s = 0; s < list.size(); ++s) {
      if (list[s]) slots.push_back(static_cast<int>(s));
    }
    return slots;
  };
  // Sheep 0 and 1; yarn outputs 4 and 6; the silk desk's own 12; the dress desk's default 12 after it.
  EXPECT_EQ(taken(registry.aiGet), (std::vector<int>{0, 1, 4, 6, 12}));
  // Number 12 lies outside the spawner groups, so the later desk replaces the earlier one.
  // Checking the type shows which desk won, which the list of occupied slots alone can't; building
  // the two in the other order would leave the silk desk there.
  EXPECT_EQ(registry.aiGet[12]->take->Desk()->spawnType, ItemType::i22);
  // Yarn inputs 0 and 1, the silk desk's 4; the dress desk, fed with made thread, has none.
  EXPECT_EQ(taken(registry.aiPut), (std::vector<int>{0, 1, 4}));
}

}  // namespace
