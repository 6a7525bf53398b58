#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace game {

struct NormalData;
struct PadPrices;

// The kinds of unlock pad. The names are also the names of the builder's pad groups and of the
// save record's price fields.
enum class TriggerType {
  cashierDesk = 0,
  itemDesk = 1,
  spawner = 2,
  makerDesk = 3,
  playerLevel = 4,
  worker = 5,
  workerLevel1 = 6,
  workerLevel3 = 7,
  nextLevel = 8,
};
inline constexpr int kTriggerTypeCount = 9;

std::string_view TriggerTypeName(TriggerType type);
std::optional<TriggerType> TriggerTypeFromName(std::string_view name);

// The record's remaining prices of one kind, by pad number; the next-level pad has a single one.
std::span<int> PriceEntries(NormalData& record, TriggerType type);
std::span<const int> PriceEntries(const NormalData& record, TriggerType type);

// A pad's full price, as a fresh shop of that economy asks it; 0 for a number the kind does not have.
int FreshPrice(const PadPrices& prices, TriggerType type, int typeNum);

// Kinds whose pads build a station from PrefebNeed::buildPFList.
bool BuildsStation(TriggerType type);
bool IsWorkerUpgrade(TriggerType type);

}  // namespace game
