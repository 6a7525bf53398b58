/*
 * Supplies the stations, items and workers for staff tests, tied together by one registry of
 * shelves, pick-up points and drop-off points. The constructor makes the floor, the registry and
 * the level control first, since the stations and workers made later depend on them. The Make
 * helpers build a station as a scene, fill it with items and then enter it in the registry, or
 * check that it entered itself. Tests hire workers and step the world until the expected result
 * shows.
 */
#include "tests/game/npc/worker_fixture.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/item_template.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/worker_templates.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_level_control.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/only_take.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"

namespace npc_test {

using engine::vec3;

WorkerTest::WorkerTest() {
  MakeFloor(120.0f);
  game::RegisterWorkerTemplates(world.templates());
  registry = world.CreateObject("AIAllPos")->AddComponent<game::AIAllPos>();
  // The lists get their full size here because the helpers write by index and do not grow them:
  // shelf numbers run from 0 to 8 and pick-up slots from 0 to 18.
  registry->desks.resize(kShelfPlaces);
  registry->itemDeskPos.resize(kShelfPlaces);
  registry->aiGet.resize(kPickUpSlots);
  registry->aiPut.resize(kDropOffSlots);
  levels = world.CreateObject("AILevelControl")->AddComponent<game::AILevelControl>();
  levels->Init(0, 0);
}

game::AIWorker& WorkerTest::Hire(std::string_view templateName) {
  engine::GameObject* object = world.Instantiate(templateName);
  EXPECT_NE(object, nullptr);
  StepSteps(1);
  return *object->GetComponent<game::AIWorker>();
}

// Callers that pass a null parent, as MakeShelf and Jam do, hand the item to a shelf or desk
// straight away.
engine::GameObject& WorkerTest::MakeItem(game::ItemType type, engine::Transform* parent) {
  engine::GameObject* item = world.Instantiate(game::kItemTemplate, parent);
  item->GetComponent<game::ItemControl>()->ChangeType(type);
  return *item;
}

game::AIGetItem& WorkerTest::MakePoint(int num, int slot, vec3 at, const std::function<void(game::AIGetItem&)>& wire) {
  game::AIGetItem* point = nullptr;
  Build([&](engine::World& w) {
    engine::GameObject* object = w.CreateObject("PickUp" + std::to_string(slot));
    object->transform().SetPosition(at);
    point = object->AddComponent<game::AIGetItem>();
    point->num = num;
    // The number and the source are set inside the builder, before the component wakes, so its own
    // registration runs on a wired point.
    wire(*point);
    return object;
  });
  // The point may have registered itself in another slot on waking. That entry is emptied first,
  // so the point ends up in the registry once, in `slot`.
  for (auto& entry : registry->aiGet) {
    if (entry == point) entry.Reset();
  }
  registry->aiGet[static_cast<std::size_t>(slot)] = point;
  return *point;
}

game::OnlyTake& WorkerTest::MakeOutput(int slot, vec3 at, int items) {
  game::OnlyTake* take = nullptr;
  Build([&](engine::World& w) {
    engine::GameObject* pile = w.CreateObject("Output" + std::to_string(slot));
    pile->transform().SetPosition(at);
    take = pile->AddComponent<game::OnlyTake>();
    return pile;
  });
  for (int i = 0; i < items; ++i) MakeItem(game::ItemType::i11, &take->transform());
  // For a desk output the point's number and its slot are the same, unlike the spawner points
  // below.
  MakePoint(slot, slot, at, [&](game::AIGetItem& point) { point.take = take; });
  return *take;
}

game::SpawnOri& WorkerTest::MakeSpawner(int slot, vec3 at, int items) {
  game::SpawnOri* spawner = nullptr;
  Build([&](engine::World& w) {
    engine::GameObject* object = w.CreateObject("Spawner" + std::to_string(slot));
    object->transform().SetPosition(at);
    spawner = object->AddComponent<game::SpawnOri>();
    for (int i = 0; i < items; ++i) w.CreateObject("Slot" + std::to_string(i), &object->transform());
    return object;
  });
  // The slots were created in the builder, so they exist when the spawner wakes; each now receives
  // one item.
  for (int i = 0; i < items; ++i) MakeItem(game::ItemType::i10, spawner->transform().GetChild(i));
  // The group's first number marks a spawner point, whichever slot of the group it holds.
  const int group = slot < game::AIGetItem::kSilkSpawners     ? game::AIGetItem::kWoolSpawners
                    : slot < game::AIGetItem::kCottonSpawners ? game::AIGetItem::kSilkSpawners
                                                              : game::AIGetItem::kCottonSpawners;
  // The point's number and its slot can differ: slot kCottonSpawners + 1 carries the number
  // kCottonSpawners but stays at its own index.
  MakePoint(group, slot, at, [&](game::AIGetItem& point) { point.spawnori = spawner; });
  return *spawner;
}

game::PutDown& WorkerTest::MakeShelf(int number, vec3 at, int filled) {
  game::PutDown* shelf = nullptr;
  game::AIAllPos::addNum = number;  // the shelf registers itself under the next shelf number
  Build([&](engine::World& w) {
    engine::GameObject* object = w.CreateObject("Shelf" + std::to_string(number));
    object->transform().SetPosition(at);
    shelf = object->AddComponent<game::PutDown>();
    shelf->finType = game::ItemType::i11;
    for (int i = 0; i < kShelfSlots; ++i) {
      // Slot i sits at height 1 + 0.5 * i, so the six slots run from 1.0 up to 3.5.
      w.CreateObject("Slot" + std::to_string(i), &object->transform())
          ->transform()
          .SetLocalPosition(vec3(0.0f, 1.0f + 0.5f * static_cast<float>(i), 0.0f));
    }
    return object;
  });
  // Confirms that the shelf took the number set in addNum; the stand position below is stored
  // under the same number.
  EXPECT_EQ(registry->desks[static_cast<std::size_t>(number)], shelf);
  registry->itemDeskPos[static_cast<std::size_t>(number)] = at;
  for (int i = 0; i < filled; ++i) shelf->AIPutDown(&MakeItem(game::ItemType::i11, nullptr));
  return *shelf;
}

game::MakerDesk& WorkerTest::MakeDesk(int slot, vec3 at) {
  const game::MakerDeskPoints points{game::MakerDeskPoints::kNone, slot};
  engine::GameObject* desk =
      Build([&](engine::World& w) { return game::BuildMakerDesk(w, game::ItemType::i11, points); });
  // The desk is moved after Build returns, so its components have already woken at the builder's
  // position.
  desk->transform().SetPosition(at);
  return *desk->GetComponent<game::MakerDesk>();
}

void WorkerTest::Jam(game::MakerDesk& desk) {
  // Items go straight into the output container until spawnNum is one past kOutputCap. The loop
  // relies on each new child raising that count.
  while (desk.spawnNum() <= game::MakerDesk::kOutputCap) {
    MakeItem(game::ItemType::i11, desk.Container(game::MakerDesk::kOutputPile));
  }
  while (desk.canPut()) desk.PutItem(&MakeItem(game::ItemType::i10, nullptr));
}

// The default limit of 3000 steps is 3000 * 0.02 = 60 s of world time. With a limit of 0 only the
// final check runs.
bool WorkerTest::StepUntil(const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return true;
    StepSteps(1);
  }
  return done();
}

}  // namespace npc_test
