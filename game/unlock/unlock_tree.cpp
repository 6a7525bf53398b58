/*
 * Answers what follows when a pad is unlocked. StepAfter works out worker-upgrade pads from the
 * size of their group and looks up the other kinds in a fixed table. The table is built once and
 * never changed, and callers get their own copy of a step.
 */
#include "game/unlock/unlock_tree.h"

#include <algorithm>

namespace game {
namespace {

using T = TriggerType;

struct Entry {
  PadId pad;
  UnlockStep step;
};

// Every entry that sets itemUnlock or cusNum lies on one chain of the tree, with rising values, so
// any replay order the tree allows ends with the settings of the last paid pad of that chain.
const std::vector<Entry>& Table() {
  // Settings left out of an entry stay empty optionals. Nothing here offers cashierDesk 0, the
  // start of the tree: it leads to itemDesk 0, then spawner 0, which opens both spawner 1 and
  // itemDesk 1. Pads that lead nowhere, such as spawner 1, have no entry. The named fields must
  // keep the order in which UnlockStep declares them.
  static const std::vector<Entry> table = {
      {{T::cashierDesk, 0}, {.offers = {{T::itemDesk, 0}}}},
      {{T::itemDesk, 0}, {.offers = {{T::spawner, 0}}, .itemUnlock = 1.0f, .cusNum = 2}},
      {{T::itemDesk, 1}, {.offers = {{T::makerDesk, 0}}, .itemUnlock = 1.5f, .cusNum = 3}},
      {{T::itemDesk, 2}, {.offers = {{T::makerDesk, 1}}, .itemUnlock = 2.5f}},
      {{T::itemDesk, 3}, {.offers = {{T::spawner, 4}}, .itemUnlock = 3.5f}},
      {{T::itemDesk, 4}, {.offers = {{T::makerDesk, 3}}, .itemUnlock = 4.5f, .cusNum = 6}},
      {{T::itemDesk, 5}, {.offers = {{T::makerDesk, 4}, {T::spawner, 7}}, .itemUnlock = 5.5f}},
      {{T::itemDesk, 6}, {.offers = {{T::spawner, 9}}, .itemUnlock = 7.0f}},
      {{T::itemDesk, 7}, {.offers = {{T::makerDesk, 5}}, .itemUnlock = 7.5f}},
      {{T::itemDesk, 8}, {.offers = {{T::makerDesk, 6}}, .itemUnlock = 8.5f}},
      {{T::spawner, 0}, {.offers = {{T::spawner, 1}, {T::itemDesk, 1}}}},
      {{T::spawner, 2}, {.offers = {{T::spawner, 3}}}},
      {{T::spawner, 4}, {.offers = {{T::spawner, 5}, {T::itemDesk, 4}}, .itemUnlock = 4.0f, .cusNum = 5}},
      {{T::spawner, 6}, {.offers = {{T::itemDesk, 5}}}},
      {{T::spawner, 8}, {.offers = {{T::itemDesk, 6}, {T::worker, 3}}, .itemUnlock = 6.5f}},
      {{T::spawner, 9}, {.offers = {{T::itemDesk, 7}}}},
      {{T::spawner, 10}, {.offers = {{T::spawner, 11}, {T::itemDesk, 8}}}},
      {{T::makerDesk, 0}, {.offers = {{T::worker, 0}, {T::playerLevel, 0}}, .itemUnlock = 2.0f, .cusNum = 4}},
      {{T::makerDesk, 1},
       {.offers = {{T::playerLevel, 1}, {T::worker, 1}, {T::makerDesk, 2}, {T::itemDesk, 3}},
        .itemUnlock = 3.0f,
        .thiefNum = 1}},
      {{T::makerDesk, 2}, {.offers = {{T::spawner, 2}}}},
      {{T::makerDesk, 3}, {.offers = {{T::spawner, 6}, {T::worker, 2}}, .itemUnlock = 5.0f}},
      {{T::makerDesk, 4}, {.offers = {{T::spawner, 8}, {T::cashierDesk, 1}}, .itemUnlock = 6.0f}},
      {{T::makerDesk, 5}, {.offers = {{T::spawner, 10}}, .itemUnlock = 8.0f}},
      {{T::makerDesk, 6}, {.offers = {{T::nextLevel, 0}}, .itemUnlock = 9.0f}},
      {{T::worker, 0}, {.offers = {{T::itemDesk, 2}, {T::workerLevel1, 0}}}},
      {{T::worker, 1}, {.cashierDesk = 0}},
      {{T::worker, 2}, {.offers = {{T::workerLevel3, 0}}}},
      {{T::worker, 3}, {.cashierDesk = 1}},
      {{T::nextLevel, 0}, {.nextLevel = true}},
  };
  return table;
}

}  // namespace

UnlockStep StepAfter(PadId pad, int groupSize) {
  if (IsWorkerUpgrade(pad.type)) {
    UnlockStep step;
    // In a group of 4, pad 2 offers pad 3 and pad 3 offers nothing.
    if (pad.num + 1 < groupSize) step.offers.push_back({pad.type, pad.num + 1});
    return step;
  }
  const std::vector<Entry>& table = Table();
  // Kind and number must both match, and the first hit wins, so a second entry for the same pad
  // would have no effect.
  auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.pad == pad; });
  // A pad without an entry gets an empty step, which is a normal result and not an error.
  return it == table.end() ? UnlockStep{} : it->step;
}

}  // namespace game
