#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::sweep {

// One autoplayed run as a sweep reads it from its pacing report: the first level's section.
struct RunRecord {
  struct Pad {
    std::string type;
    int num = 0;
    int price = 0;
    double offered = 0.0;
    std::optional<double> paid;
  };

  std::string level;
  std::uint64_t seed = 0;
  nlohmann::ordered_json economy = nlohmann::ordered_json::object();  // what it changed from the defaults
  std::string stop;
  double gameSeconds = 0.0;
  std::optional<double> firstPad, firstWorker, nextLevelPad;
  std::vector<Pad> pads;
  std::vector<std::pair<double, int>> coins;                  // (game seconds, wallet), in time order
  std::vector<std::pair<std::string, double>> playerTasks;  // seconds per task, in the report's order

  // Coins earned per minute: what the wallet gained plus what the paid pads took.
  double IncomePerMinute() const;
  // The longest span without a purchase (from the start to the first, between two, and from the
  // last to the end of a run that stopped short of the next-level pad), and what ended it: the pad
  // paid, or the run's end; nullopt when no pad was paid.
  struct Wait {
    double seconds = 0.0;
    std::string endedBy;  // "itemDesk 5"
  };
  std::optional<Wait> LongestWait() const;
};

// The run record in a pacing report's JSON; false, with one line in `error`, when it is not one.
bool ReadRunRecord(const nlohmann::ordered_json& report, RunRecord& out, std::string& error);

}  // namespace app::sweep
