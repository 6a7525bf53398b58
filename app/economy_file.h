#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/core/economy.h"

namespace app {

struct EconomyParse {
  game::Economy economy;
  std::string error;  // one line naming what is wrong; empty when the file is fine
};

// An economy file (JSON) over the shop's defaults; what it leaves out keeps its default:
//   {"prices": {"itemDesk": [2, 5, 8], "nextLevel": 600},      // by the save record's names;
//                                                              // null or a short array keeps the rest
//    "goodPrice": {"i10": 1, "i32": 4},                        // coins per good, by item kind
//    "customers": {"spawnFrames": 40, "max": 6},
//    "workerSpeed": 4.5, "startMoney": 10}
EconomyParse ParseEconomy(const std::string& text);

// What `economy` changes from the defaults, in the file's shape ({} for the defaults): the same
// economy always gives the same text, so reports of one economy can be told from another's.
nlohmann::ordered_json EconomyChanges(const game::Economy& economy);

}  // namespace app
