#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/decide.h"
#include "game/production/item_type.h"
#include "game/unlock/trigger_type.h"

namespace app::autoplay {

// How one autoplayed level went, in game seconds from its load: the first level of a run, with
// the levels played after it (--autoplay-replays) in `replays`, each a report of its own.
struct PacingReport {
  struct Pad {
    game::TriggerType type = game::TriggerType::cashierDesk;
    int num = 0;
    int price = 0;  // as first offered
    double offered = 0.0;
    std::optional<double> paid;
  };
  struct Worker {
    std::string name;  // the staff template's object name
    bool shelfWorker = true;
    double hired = 0.0;
    double idle = 0.0;  // seconds with no task
  };

  std::string level;
  std::uint64_t seed = 0;
  nlohmann::ordered_json economy = nlohmann::ordered_json::object();  // what the run changed from the defaults
  double loadedAt = 0.0;  // game seconds into the run when this level was loaded
  double seconds = 0.0;   // how long this level was played
  std::string stop;       // "nextLevel", "timeLimit", "stopped" or "levelReplaced"
  std::vector<Pad> pads;
  std::vector<std::pair<double, int>> coins;  // (time, wallet), sampled
  int customersServed = 0;
  std::array<int, game::kItemTypeCount> itemsMade{};
  int thievesCaught = 0;
  int thievesEscaped = 0;
  std::array<double, kTaskCount> playerTasks{};  // seconds spent on each task
  std::vector<Worker> workers;
  std::vector<PacingReport> replays;  // the first level's report only: the levels played after it

  // The first pad paid; the first worker pad paid; the next-level pad paid.
  std::optional<double> FirstPad() const;
  std::optional<double> FirstWorker() const;
  std::optional<double> NextLevel() const;
  double PlayerIdle() const { return playerTasks[static_cast<int>(Task::Wait)]; }
};

nlohmann::ordered_json ToJson(const PacingReport& report);

}  // namespace app::autoplay
