#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/npc/stand_spots.h"

namespace game {

class AIGetItem;
class AIPutItem;
class PutDown;

// The level's registry of the places characters walk to: shelf stand positions and shelves by
// shelf number, cashier stand positions, pick-up and drop-off points by slot. The level sizes
// every list; registration writes by slot and never appends. An entry whose object is destroyed
// reads as empty.
class AIAllPos final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -50;  // before the shelves and points of its level register
  static constexpr int kGroupSize = 4;         // spawner points of one raw kind share four slots
  static constexpr int kSecondOutputNum = 4;   // a second output point numbered 4 goes to slot 6
  static constexpr int kSecondOutputSlot = 6;

  static engine::Ref<AIAllPos> aipos;
  static int addNum;

  std::vector<engine::vec3> itemDeskPos;    // entry k: where to stand to use shelf k
  std::vector<engine::Ref<PutDown>> desks;  // entry k: shelf number k, empty while not built
  // Where a customer stands to be served at desk 0 and desk 1, unless a level says otherwise.
  static constexpr std::array<engine::vec3, 2> kCashierStands{
      {engine::vec3(22.0f, 0.0f, -7.0f), engine::vec3(129.0f, 0.0f, -46.0f)}};
  std::array<engine::vec3, 2> cashierDesk = kCashierStands;
  std::vector<engine::Ref<AIGetItem>> aiGet;  // pick-up points by slot
  std::vector<engine::Ref<AIPutItem>> aiPut;  // drop-off points by slot
  StandSpots customerSpots;  // who waits where around the shelf and cashier stand positions

  static void ResetStatics();

  // Gives the shelf the next shelf number; false (and addNum unchanged) past the end of desks.
  bool AddDesk(PutDown& putDown);
  // Puts the point into its slot by its number; the slot taken, or -1 when refused.
  int AddGet(AIGetItem& point);
  int AddPut(AIPutItem& point);

  std::string TypeName() const override { return "AIAllPos"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;

 private:
  // The first empty slot of the group starting at `first`, or -1.
  int FirstEmptyGetSlot(int first) const;
};

}  // namespace game
