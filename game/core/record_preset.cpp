/*
 * Raises two fields of the shared save record in place when the component wakes, and leaves the
 * record alone where it is already further on.
 */
#include "game/core/record_preset.h"

#include <algorithm>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/process.h"

namespace game {

void RecordPreset::Awake() {
  NormalData* record = Process::normalData.get();
  if (!record) {
    world().log().Warning("RecordPreset: no save record is loaded; the shop stays closed");
    return;
  }
  // Taking the larger value keeps earned progress: with a preset of 3, a record at 5 stays at 5
  // and one at 1 becomes 3.
  record->cusNum = std::max(record->cusNum, cusNum);
  record->itemUnlock = std::max(record->itemUnlock, itemUnlock);
}

void RecordPreset::DumpFields(engine::FieldWriter& out) const {
  out.Int("cusNum", cusNum);
  out.Float("itemUnlock", itemUnlock);
}

}  // namespace game
