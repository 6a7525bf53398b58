// The save record loader and its repair: any text either fails to load or, repaired, is a record
// the level can be built from, that writes and reads back unchanged and needs no second repair.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/store/record_file.h"
#include "game/core/save_records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using game::NormalData;

constexpr std::vector<int> NormalData::*kPrices[] = {
    &NormalData::cashierDesk, &NormalData::itemDesk, &NormalData::spawner,      &NormalData::makerDesk,
    &NormalData::playerLevel, &NormalData::worker,   &NormalData::workerLevel1, &NormalData::workerLevel3,
};

void RequireInRange(const std::vector<int>& values, const std::vector<int>& defaults, int low, int high) {
  FUZZ_REQUIRE(values.size() == defaults.size());
  for (int v : values) FUZZ_REQUIRE(v >= low && v <= high);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  NormalData record;
  if (!engine::RecordFromJson(text, record).Ok()) return 0;
  record.Repair();

  const NormalData defaults;
  FUZZ_REQUIRE(record.coin >= 0);
  FUZZ_REQUIRE(record.cusNum >= 0 && record.cusNum <= NormalData::kMaxCusNum);
  FUZZ_REQUIRE(std::isfinite(record.itemUnlock));
  FUZZ_REQUIRE(record.itemUnlock >= 0.0f && record.itemUnlock <= NormalData::kMaxItemUnlock);
  RequireInRange(record.deskCoin, defaults.deskCoin, 0, NormalData::kMaxDeskCoin);
  for (auto prices : kPrices) RequireInRange(record.*prices, defaults.*prices, 0, NormalData::kMaxPrice);
  FUZZ_REQUIRE(record.nextLevel >= 0 && record.nextLevel <= NormalData::kMaxPrice);

  // What the game writes back is read back as the same record, already sound.
  NormalData again;
  FUZZ_REQUIRE(engine::RecordFromJson(engine::RecordToJson(record), again).Ok());
  FUZZ_REQUIRE(again == record);
  FUZZ_REQUIRE(again.Repair().empty());
  return 0;
}
