#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/economy.h"

namespace game {

// Kinds of record file; the name of a kind starts its file name ("normal0.json").
enum class JsonName { normal = 0, special = 1 };

// Typed key-value entries; the name of a value is its key ("Level").
enum class Prefs { Level = 0 };

std::string_view JsonNameText(JsonName name);
std::string_view PrefsKey(Prefs prefs);

// The progress of the current level. Prices count the coins still to pay; 0 or less is unlocked.
// Member order is the order of the members in the save file.
struct NormalData {
  // Largest values the expansion builder ever sets; a file claiming more was edited by hand.
  static constexpr int kMaxCusNum = 6;
  static constexpr float kMaxItemUnlock = 9.0f;
  // Money left on one desk's pile. A desk served by a cashier through a long session can pile up
  // thousands; a pile shows a bounded number of objects whatever its count, so only a value no
  // play reaches is taken as damage.
  static constexpr int kMaxDeskCoin = 1000000;
  // No pad costs anywhere near this; it only keeps hand-edited prices away from int limits.
  static constexpr int kMaxPrice = 1000000;

  int coin = 10;  // kept in the file only; the wallet lives in the key-value store
  int cusNum = 0;
  std::vector<int> deskCoin{0, 0};
  float itemUnlock = 0.0f;
  int thiefNum = 0;
  // The prices come from the economy's defaults (a fresh record of another economy: below).
  std::vector<int> cashierDesk;
  std::vector<int> itemDesk;
  std::vector<int> spawner;
  std::vector<int> makerDesk;
  std::vector<int> playerLevel;
  std::vector<int> worker;
  std::vector<int> workerLevel1;
  std::vector<int> workerLevel3;
  int nextLevel = 0;

  NormalData() : NormalData(PadPrices{}) {}
  // A fresh record whose pads cost `prices`.
  explicit NormalData(const PadPrices& prices)
      : cashierDesk(prices.cashierDesk),
        itemDesk(prices.itemDesk),
        spawner(prices.spawner),
        makerDesk(prices.makerDesk),
        playerLevel(prices.playerLevel),
        worker(prices.worker),
        workerLevel1(prices.workerLevel1),
        workerLevel3(prices.workerLevel3),
        nextLevel(prices.nextLevel) {}

  template <class V>
  void Fields(V& v) {
    v("coin", coin);
    v("cusNum", cusNum);
    v("deskCoin", deskCoin);
    v("itemUnlock", itemUnlock);
    v("thiefNum", thiefNum);
    v("cashierDesk", cashierDesk);
    v("itemDesk", itemDesk);
    v("spawner", spawner);
    v("makerDesk", makerDesk);
    v("playerLevel", playerLevel);
    v("worker", worker);
    v("workerLevel1", workerLevel1);
    v("workerLevel3", workerLevel3);
    v("nextLevel", nextLevel);
  }

  // A file is outside input: brings every member back to a shape the level can be built from
  // (one pad per default price entry, counts within what the progression sets). Returns one
  // note per repaired member, empty when the record was already sound.
  std::vector<std::string> Repair();

  bool operator==(const NormalData&) const = default;
};

// A second record kind; the game neither loads nor saves one.
struct SpecialData {
  std::vector<int> text1;
  int text2 = 0;
  std::string st;
  float fd = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("text1", text1);
    v("text2", text2);
    v("st", st);
    v("fd", fd);
  }

  bool operator==(const SpecialData&) const = default;
};

}  // namespace game
