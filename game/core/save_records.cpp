/*
 * Gives record kinds and preference keys their text, and forces a loaded NormalData back into
 * bounds. Repair uses a default record as its template and passes most members to a helper that
 * clamps a copy, compares it with the original, and writes back and adds a note only when they
 * differ. A second run on the same record therefore returns no notes.
 */
#include "game/core/save_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace game {

std::string_view JsonNameText(JsonName name) {
  switch (name) {
    case JsonName::normal:
      return "normal";
    case JsonName::special:
      return "special";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "normal";
}

std::string_view PrefsKey(Prefs prefs) {
  switch (prefs) {
    case Prefs::Level:
      return "Level";
  }
  return "Level";
}

namespace {

std::string Join(const std::vector<int>& values) {
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
  out << ']';
  return out.str();
}

// Same length as the defaults (missing entries take the default, extra ones go), every entry
// within [low, high].
void RepairArray(std::string_view name, std::vector<int>& values, const std::vector<int>& defaults, int low, int high,
                 std::vector<std::string>& notes) {
  // Starting from the defaults settles the length: with defaults {4, 540} and a low of 0, {-3}
  // becomes {0, 540} and {1, 2, 3} becomes {1, 2}.
  std::vector<int> fixed = defaults;
  for (std::size_t i = 0; i < fixed.size() && i < values.size(); ++i) fixed[i] = std::clamp(values[i], low, high);
  // The comparison covers length too, so a list that was merely too long is also rewritten. The
  // note has to be built before the move, while values still holds the old entries.
  if (fixed != values) {
    notes.push_back(std::string(name) + " " + Join(values) + " -> " + Join(fixed));
    values = std::move(fixed);
  }
}

void RepairInt(std::string_view name, int& value, int low, int high, std::vector<std::string>& notes) {
  int fixed = std::clamp(value, low, high);
  if (fixed != value) {
    notes.push_back(std::string(name) + " " + std::to_string(value) + " -> " + std::to_string(fixed));
    value = fixed;
  }
}

}  // namespace

std::vector<std::string> NormalData::Repair() {
  const NormalData defaults;
  std::vector<std::string> notes;
  // Only the lower bound can change a coin count, since the upper one is the largest int.
  RepairInt("coin", coin, 0, std::numeric_limits<int>::max(), notes);
  RepairInt("cusNum", cusNum, 0, kMaxCusNum, notes);
  RepairArray("deskCoin", deskCoin, defaults.deskCoin, 0, kMaxDeskCoin, notes);
  // The finite check comes first because clamping would pass a NaN through. NaN and both
  // infinities become 0, while a finite 12 becomes 9. NaN also compares unequal to everything, so
  // the test below notes and replaces it.
  float unlock = std::isfinite(itemUnlock) ? std::clamp(itemUnlock, 0.0f, kMaxItemUnlock) : 0.0f;
  if (unlock != itemUnlock) {
    std::ostringstream note;
    note << "itemUnlock " << itemUnlock << " -> " << unlock;
    notes.push_back(note.str());
    itemUnlock = unlock;
  }
  // Prices below 0 mean the same as 0 (unlocked); clamping keeps arithmetic on them safe.
  RepairArray("cashierDesk", cashierDesk, defaults.cashierDesk, 0, kMaxPrice, notes);
  RepairArray("itemDesk", itemDesk, defaults.itemDesk, 0, kMaxPrice, notes);
  RepairArray("spawner", spawner, defaults.spawner, 0, kMaxPrice, notes);
  RepairArray("makerDesk", makerDesk, defaults.makerDesk, 0, kMaxPrice, notes);
  RepairArray("playerLevel", playerLevel, defaults.playerLevel, 0, kMaxPrice, notes);
  RepairArray("worker", worker, defaults.worker, 0, kMaxPrice, notes);
  RepairArray("workerLevel1", workerLevel1, defaults.workerLevel1, 0, kMaxPrice, notes);
  RepairArray("workerLevel3", workerLevel3, defaults.workerLevel3, 0, kMaxPrice, notes);
  RepairInt("nextLevel", nextLevel, 0, kMaxPrice, notes);
  return notes;
}

}  // namespace game
