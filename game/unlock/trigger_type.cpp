#include "game/unlock/trigger_type.h"

#include <array>

#include "game/core/save_records.h"

namespace game {
namespace {

constexpr std::array<std::string_view, kTriggerTypeCount> kNames = {
    "cashierDesk", "itemDesk",     "spawner",      "makerDesk", "playerLevel",
    "worker",      "workerLevel1", "workerLevel3", "nextLevel",
};

}  // namespace

std::string_view TriggerTypeName(TriggerType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::optional<TriggerType> TriggerTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<TriggerType>(i);
  }
  return std::nullopt;
}

std::span<int> PriceEntries(NormalData& record, TriggerType type) {
  switch (type) {
    case TriggerType::cashierDesk:
      return record.cashierDesk;
    case TriggerType::itemDesk:
      return record.itemDesk;
    case TriggerType::spawner:
      return record.spawner;
    case TriggerType::makerDesk:
      return record.makerDesk;
    case TriggerType::playerLevel:
      return record.playerLevel;
    case TriggerType::worker:
      return record.worker;
    case TriggerType::workerLevel1:
      return record.workerLevel1;
    case TriggerType::workerLevel3:
      return record.workerLevel3;
    case TriggerType::nextLevel:
      return std::span<int>(&record.nextLevel, 1);
  }
  return {};
}

std::span<const int> PriceEntries(const NormalData& record, TriggerType type) {
  return PriceEntries(const_cast<NormalData&>(record), type);  // the same members, only read
}

int FreshPrice(TriggerType type, int typeNum) {
  static const NormalData kFresh;
  const std::span<const int> prices = PriceEntries(kFresh, type);
  return typeNum >= 0 && typeNum < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(typeNum)] : 0;
}

bool BuildsStation(TriggerType type) {
  return type == TriggerType::cashierDesk || type == TriggerType::itemDesk || type == TriggerType::spawner ||
         type == TriggerType::makerDesk;
}

bool IsWorkerUpgrade(TriggerType type) {
  return type == TriggerType::workerLevel1 || type == TriggerType::workerLevel3;
}

}  // namespace game
