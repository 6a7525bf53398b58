/*
 * Translates pad kinds to and from their names and finds the prices that belong to a kind. One
 * switch serves both the save record and the fresh prices, so a new kind needs a case there as
 * well as a name in the table. Price lookups return views into the caller's struct, not copies:
 * writing through the mutable one changes the record, and the struct must outlive the view.
 */
#include "game/unlock/trigger_type.h"

#include <array>
#include <type_traits>

#include "game/core/economy.h"
#include "game/core/save_records.h"

namespace game {
namespace {

// Indexed by the enum's numeric value, so the order must follow TriggerType.
constexpr std::array<std::string_view, kTriggerTypeCount> kNames = {
    "cashierDesk", "itemDesk",     "spawner",      "makerDesk", "playerLevel",
    "worker",      "workerLevel1", "workerLevel3", "nextLevel",
};

}  // namespace

std::string_view TriggerTypeName(TriggerType type) {
  const auto index = static_cast<std::size_t>(type);
  // A negative value wraps to a huge index in the cast and also ends up as "?".
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::optional<TriggerType> TriggerTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<TriggerType>(i);
  }
  return std::nullopt;
}

namespace {

// The save record and the economy's fresh prices name their price members alike.
template <class Prices>
auto Entries(Prices& prices, TriggerType type) -> std::span<std::remove_reference_t<decltype((prices.nextLevel))>> {
  using Span = std::span<std::remove_reference_t<decltype((prices.nextLevel))>>;
  // The parenthesized decltype keeps the constness of prices, so a const record yields const int
  // elements.
  switch (type) {
    case TriggerType::cashierDesk: return prices.cashierDesk;
    case TriggerType::itemDesk: return prices.itemDesk;
    case TriggerType::spawner: return prices.spawner;
    case TriggerType::makerDesk: return prices.makerDesk;
    case TriggerType::playerLevel: return prices.playerLevel;
    case TriggerType::worker: return prices.worker;
    case TriggerType::workerLevel1: return prices.workerLevel1;
    case TriggerType::workerLevel3: return prices.workerLevel3;
    // A lone int rather than an array, hence a span of length 1 whose sole index is 0.
    case TriggerType::nextLevel: return Span(&prices.nextLevel, 1);
  }
  return {};
}

}  // namespace

std::span<int> PriceEntries(NormalData& record, TriggerType type) { return Entries(record, type); }

std::span<const int> PriceEntries(const NormalData& record, TriggerType type) { return Entries(record, type); }

int FreshPrice(const PadPrices& prices, TriggerType type, int typeNum) {
  const std::span<const int> fresh = Entries(prices, type);
  // The sign is tested before the cast; nextLevel with typeNum 1 fails 1 < 1 and gives 0.
  return typeNum >= 0 && typeNum < static_cast<int>(fresh.size()) ? fresh[static_cast<std::size_t>(typeNum)] : 0;
}

bool BuildsStation(TriggerType type) {
  return type == TriggerType::cashierDesk || type == TriggerType::itemDesk || type == TriggerType::spawner ||
         type == TriggerType::makerDesk;
}

bool IsWorkerUpgrade(TriggerType type) {
  return type == TriggerType::workerLevel1 || type == TriggerType::workerLevel3;
}

}  // namespace game
