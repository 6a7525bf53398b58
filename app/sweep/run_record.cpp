/*
 * Loads a run from its pacing report and derives two figures for comparing runs: income per minute
 * and the longest wait between purchases. ReadRunRecord fills the fields and checks the order of
 * the coin samples; the two methods compute from those fields on each call and change nothing.
 */
#include "app/sweep/run_record.h"

#include <algorithm>

namespace app::sweep {

using Json = nlohmann::ordered_json;

// Spending is added back because it has already left the wallet. A wallet going from 10 to 50 over
// 120 seconds, with 100 paid for pads, gives (40 + 100) / 2 = 70.
double RunRecord::IncomePerMinute() const {
  if (gameSeconds <= 0.0 || coins.empty()) return 0.0;
  double spent = 0.0;
  for (const Pad& pad : pads) {
    if (pad.paid) spent += pad.price;
  }
  const double gained = static_cast<double>(coins.back().second - coins.front().second);
  return (gained + spent) / (gameSeconds / 60.0);
}

// Pads paid at 20, 50 and 140 seconds give waits of 20, 30 and 90, so the third pad is named. On a
// tie the earlier wait stays.
std::optional<RunRecord::Wait> RunRecord::LongestWait() const {
  std::vector<const Pad*> paid;
  for (const Pad& pad : pads) {
    if (pad.paid) paid.push_back(&pad);
  }
  // The waits are gaps between neighbours, so the pads must be in order of payment. Only paid pads
  // were collected, which makes reading the optional times valid.
  std::stable_sort(paid.begin(), paid.end(), [](const Pad* a, const Pad* b) { return *a->paid < *b->paid; });
  std::optional<Wait> longest;
  double last = 0.0;
  for (const Pad* pad : paid) {
    const double wait = *pad->paid - last;
    if (!longest || wait > longest->seconds) longest = Wait{wait, pad->type + " " + std::to_string(pad->num)};
    last = *pad->paid;
  }
  // A run that ended without the next-level pad was still waiting for its next purchase.
  const double open = gameSeconds - last;
  // If the run above stopped at 260 seconds without the next-level pad, its open wait of 120 would
  // replace the 90.
  if (!nextLevelPad && longest && open > longest->seconds) longest = Wait{open, "the end of the run (" + stop + ")"};
  return longest;
}

namespace {

// A null means the event did not happen. The key itself must still exist, since at() throws when
// it is missing.
std::optional<double> OptionalSeconds(const Json& value) {
  if (value.is_number()) return value.get<double>();
  return std::nullopt;
}

}  // namespace

bool ReadRunRecord(const Json& report, RunRecord& out, std::string& error) {
  try {
    // Clears what an earlier read left. After a failure the record may be half filled, so use it
    // only when the result is true.
    out = RunRecord{};
    out.level = report.at("level").get<std::string>();
    out.seed = report.at("seed").get<std::uint64_t>();
    // A report without this key keeps the empty object, which stands for the default economy.
    if (report.contains("economy")) out.economy = report.at("economy");
    out.stop = report.at("stop").get<std::string>();
    out.gameSeconds = report.at("gameSeconds").get<double>();
    const Json& milestones = report.at("milestones");
    out.firstPad = OptionalSeconds(milestones.at("firstPad"));
    out.firstWorker = OptionalSeconds(milestones.at("firstWorker"));
    out.nextLevelPad = OptionalSeconds(milestones.at("nextLevelPad"));
    for (const Json& pad : report.at("pads")) {
      out.pads.push_back({pad.at("type").get<std::string>(), pad.at("num").get<int>(), pad.at("price").get<int>(),
                          pad.at("offered").get<double>(), OptionalSeconds(pad.at("paid"))});
    }
    for (const Json& sample : report.at("coins")) out.coins.emplace_back(sample.at(0).get<double>(), sample.at(1).get<int>());
    // IncomePerMinute takes the first and last samples as the start and end of the run. Samples
    // with equal times pass.
    if (!std::is_sorted(out.coins.begin(), out.coins.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; })) {
      error = "its coins are not in time order";
      return false;
    }
    for (auto it = report.at("playerTasks").begin(); it != report.at("playerTasks").end(); ++it) {
      out.playerTasks.emplace_back(it.key(), it.value().get<double>());
    }
  } catch (const Json::exception& e) {
    error = std::string("not a pacing report: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace app::sweep
