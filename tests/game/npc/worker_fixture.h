#pragma once

#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "game/npc/ai_worker.h"
#include "game/production/item_type.h"
#include "tests/game/npc/npc_fixture.h"

namespace game {
class AIAllPos;
class AIGetItem;
class AILevelControl;
class MakerDesk;
class OnlyTake;
class PutDown;
class SpawnOri;
}  // namespace game

namespace npc_test {

// A shop floor large enough to hold the staff entry point and the worker trash point, a registry
// with every slot the workers read, the worker-level control and the worker templates. Stations
// are bare: a source holds exactly the items a test gives it and makes no more.
class WorkerTest : public NpcTest {
 protected:
  static constexpr int kShelfPlaces = 9;
  static constexpr int kPickUpSlots = 19;
  static constexpr int kDropOffSlots = 6;
  static constexpr int kShelfSlots = 6;

  WorkerTest();

  // The worker from its template, after the frame in which it starts.
  game::AIWorker& Hire(std::string_view templateName);
  // A pick-up point of number `num` in `slot`, whichever slot its own registration chose.
  game::AIGetItem& MakePoint(int num, int slot, engine::vec3 at, const std::function<void(game::AIGetItem&)>& wire);
  // A maker desk's output zone holding `items` items, as pick-up point `slot` (a desk output number).
  game::OnlyTake& MakeOutput(int slot, engine::vec3 at, int items);
  // A spawner whose `items` slots are all ready, as pick-up point `slot` of a spawner group.
  game::SpawnOri& MakeSpawner(int slot, engine::vec3 at, int items);
  // A shelf of six slots with `filled` of them stocked, as shelf `number` standing at `at`.
  game::PutDown& MakeShelf(int number, engine::vec3 at, int filled = 0);
  // A yarn desk fed at drop-off slot `slot`, registered the way its template registers.
  game::MakerDesk& MakeDesk(int slot, engine::vec3 at);
  // Fills a desk's input pile to the top and its output past the point where it starts work, so
  // it stays full until a test takes an input item away.
  void Jam(game::MakerDesk& desk);
  engine::GameObject& MakeItem(game::ItemType type, engine::Transform* parent);

  // Steps until `done` holds; false when it does not within `maxSteps`.
  bool StepUntil(const std::function<bool()>& done, int maxSteps = 3000);
  static int Steps(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

  game::AIAllPos* registry = nullptr;
  game::AILevelControl* levels = nullptr;
};

}  // namespace npc_test
