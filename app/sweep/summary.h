#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/sweep/run_record.h"

namespace app::sweep {

// p10, p50 and p90 of a time over runs, by linear interpolation between the closest ranks (rank
// h = (n - 1) p, counted from 0). A run that never got there counts as later than any that did:
// a percentile that falls on or next to such a run is null.
struct Percentiles {
  std::optional<double> p10, p50, p90;
  int reached = 0;  // runs with a value
};
Percentiles PercentilesOf(std::vector<std::optional<double>> values);

// The wallet across runs at one time: the runs still playing then.
struct CoinBandPoint {
  double t = 0.0;
  double p10 = 0.0, p50 = 0.0, p90 = 0.0;
};
// Every `step` seconds from 0 while at least half the runs are still playing.
std::vector<CoinBandPoint> CoinBand(const std::vector<RunRecord>& runs, double step);

// The runs must be of one level and one economy, each seed once; false with one line otherwise.
bool RunsAgree(const std::vector<RunRecord>& runs, const std::vector<std::string>& names, std::string& error);

// The sweep's summary of runs (in any order; they are listed by seed).
nlohmann::ordered_json Summarize(std::vector<RunRecord> runs);

// The summary as JSON in `file` and its picture beside it; false, with a message on stderr, when
// either could not be written.
bool WriteSummary(const std::vector<RunRecord>& runs, const std::string& file);

// Reads run reports; false with one line naming the file at fault.
bool ReadRunReports(const std::vector<std::string>& files, std::vector<RunRecord>& runs, std::string& error);

}  // namespace app::sweep
