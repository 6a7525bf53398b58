/*
 * Checks a fixed table of integer keys in the key-value store and rewrites entries of the wrong
 * type or range. A present key that yields no number is deleted; otherwise the number is floored,
 * clamped to the key's range and stored as an int. Each change adds one note, and absent keys stay
 * absent.
 */
#include "game/core/store_repair.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/store/key_value_store.h"
#include "game/core/analytics_initializer.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/vibrator_manager.h"

namespace game {

namespace {

// Both bounds are inclusive; with kIntMin and kIntMax, a value already stored as an int is never
// changed.
struct IntEntry {
  std::string_view key;
  int low;
  int high;
};

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The spending pads never take more than the balance, so a negative balance only comes from an edit.
constexpr IntEntry kIntEntries[] = {
    {M_Coin::kCoinKey, 0, kIntMax},
    {M_Level::kLevelKey, 1, kIntMax},
    {VibratorManager::kEnableKey, kIntMin, kIntMax},
    {AnalyticsInitializer::kFirstLaunchKey, kIntMin, kIntMax},
};

}  // namespace

std::vector<std::string> RepairStore(engine::KeyValueStore& store) {
  std::vector<std::string> notes;
  for (const IntEntry& entry : kIntEntries) {
    if (!store.HasKey(entry.key)) continue;
    const bool isInt = store.TypeOf(entry.key) == engine::KeyValueStore::Type::Int;
    std::optional<double> number = store.GetNumber(entry.key);
    // Taken before the entry is deleted or overwritten, because the notes quote the old value.
    std::string was = store.Describe(entry.key);
    if (!number) {
      store.DeleteKey(entry.key);
      notes.push_back(std::string(entry.key) + " " + was + " removed");
      continue;
    }
    // Clamped as a double because casting an out-of-range double to int is undefined. For the
    // level key, 2.7 becomes 2, and 0.5 floors to 0 and is raised to 1.
    const double fixed = std::clamp(std::floor(*number), static_cast<double>(entry.low), static_cast<double>(entry.high));
    const int value = static_cast<int>(fixed);
    // The type counts as well as the value: a whole number held as another type is still rewritten
    // as an int.
    if (isInt && store.GetInt(entry.key) == value) continue;
    store.SetInt(entry.key, value);
    notes.push_back(std::string(entry.key) + " " + was + " -> " + std::to_string(value));
  }
  return notes;
}

}  // namespace game
