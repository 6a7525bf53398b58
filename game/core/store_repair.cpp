#include "game/core/store_repair.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/store/key_value_store.h"
#include "game/core/analytics_initializer.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/sound_manager.h"
#include "game/core/vibrator_manager.h"

namespace game {

namespace {

struct IntEntry {
  std::string_view key;
  int low;
  int high;
  // Only the key's presence counts: whatever it holds becomes 0 rather than going.
  bool flag = false;
};

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The spending pads never take more than the balance, so a negative balance only comes from an edit.
constexpr IntEntry kIntEntries[] = {
    {M_Coin::kCoinKey, 0, kIntMax},
    {M_Level::kLevelKey, 1, kIntMax},
    {VibratorManager::kEnableKey, kIntMin, kIntMax},
    {SoundManager::kEnableKey, kIntMin, kIntMax},
    {AnalyticsInitializer::kFirstLaunchKey, kIntMin, kIntMax},
    // Dropping it would show the start money again to a player whose wallet already holds it.
    {M_Coin::kStartMoneyKey, 0, 0, true},
};

// The rule the save record's reader keeps too: an int, or a float holding a whole number within
// int range (300.0); nothing else reads as an int.
std::optional<int> ReadAsInt(const engine::KeyValueStore& store, std::string_view key) {
  switch (store.TypeOf(key)) {
    case engine::KeyValueStore::Type::Int: return store.GetInt(key);
    case engine::KeyValueStore::Type::Float: {
      const double value = store.GetFloat(key);
      if (value != std::trunc(value) || value < kIntMin || value > kIntMax) return std::nullopt;
      return static_cast<int>(value);
    }
    default: return std::nullopt;
  }
}

}  // namespace

engine::KeyValueStore::Repairs RepairStore(engine::KeyValueStore& store) {
  engine::KeyValueStore::Repairs notes;
  for (const IntEntry& entry : kIntEntries) {
    const std::string key(entry.key);
    if (!store.HasKey(entry.key)) {
      if (entry.flag && store.DroppedAtLoad(entry.key)) {
        store.SetInt(entry.key, 0);
        notes.unusable.push_back(key + " restored as 0");
      }
      continue;
    }
    const std::string was = store.Describe(entry.key);
    std::optional<int> read = ReadAsInt(store, entry.key);
    if (!read) {
      if (entry.flag) {
        store.SetInt(entry.key, 0);
        notes.unusable.push_back(key + " " + was + " -> 0");
      } else {
        store.DeleteKey(entry.key);
        notes.unusable.push_back(key + " " + was + " removed");
      }
      continue;
    }
    const int value = std::clamp(*read, entry.low, entry.high);
    if (store.TypeOf(entry.key) == engine::KeyValueStore::Type::Int && store.GetInt(entry.key) == value) continue;
    store.SetInt(entry.key, value);
    notes.changed.push_back(key + " " + was + " -> " + std::to_string(value));
  }
  return notes;
}

}  // namespace game
