#pragma once

#include <optional>
#include <vector>

#include "game/unlock/trigger_type.h"

namespace game {

struct PadId {
  TriggerType type;
  int num;
  bool operator==(const PadId&) const = default;
};

// What unlocking one pad does for the shop: the pads it offers (in this order), the record
// settings it sets, the desk whose cashier it announces, and whether it replays the level.
struct UnlockStep {
  std::vector<PadId> offers;
  std::optional<float> itemUnlock;
  std::optional<int> cusNum;
  std::optional<int> thiefNum;
  std::optional<int> cashierDesk;
  bool nextLevel = false;
};

// The progression tree. `groupSize` is the number of pads in the pad's group: the worker-upgrade
// groups offer their next pad while there is one. A pad that offers nothing gives an empty step.
UnlockStep StepAfter(PadId pad, int groupSize);

}  // namespace game
