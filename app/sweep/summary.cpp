/*
 * Turns the reports of single runs into one statistical summary. ReadRunReports parses the files
 * into records and has RunsAgree reject a mixed set; WriteSummary then hands the records to
 * Summarize and writes the resulting JSON and the picture drawn from it. The figures rest on
 * PercentilesOf, where a run that never reached something stays in the count as a missing value.
 * Summarize does not compare levels or economies itself, so records must have passed RunsAgree
 * first.
 */
#include "app/sweep/summary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>

#include "app/autoplay/autoplay_run.h"
#include "app/sweep/summary_svg.h"
#include "engine/platform/log.h"
#include "engine/store/file_io.h"

namespace app::sweep {

using Json = nlohmann::ordered_json;

namespace {

// A report is a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kMaxReportBytes = 256u << 20;

// Needs the values ascending with the missing ones at the end, and p within 0 to 1. For 10, 20,
// 30, 40 and p = 0.1, h is 0.3, so the result lies between ranks 0 and 1: 10 + 0.3 * 10 = 13.
std::optional<double> At(const std::vector<std::optional<double>>& sorted, double p) {
  if (sorted.empty()) return std::nullopt;
  const double h = (static_cast<double>(sorted.size()) - 1.0) * p;
  const auto low = static_cast<std::size_t>(std::floor(h));
  const auto high = static_cast<std::size_t>(std::ceil(h));
  // When h is a whole number both ranks are the same, so one present value is enough: with three
  // runs of which two arrived, p50 has h = 1 and is the second value.
  if (!sorted[low] || !sorted[high]) return std::nullopt;
  return *sorted[low] + (h - static_cast<double>(low)) * (*sorted[high] - *sorted[low]);
}

// A missing value becomes JSON null, which SummarySvg tests for with is_number; 12.34 becomes
// 12.3.
Json Tenth(std::optional<double> v) {
  if (!v) return nullptr;
  return std::round(*v * 10.0) / 10.0;
}

Json ToJson(const Percentiles& p, std::size_t runs) {
  return {{"p10", Tenth(p.p10)}, {"p50", Tenth(p.p50)}, {"p90", Tenth(p.p90)}, {"reached", p.reached},
          {"runs", runs}};
}

std::string PadName(const RunRecord::Pad& pad) {
  return pad.type + " " + std::to_string(pad.num);
}

}  // namespace

// Takes a copy because it sorts in place. An empty list gives three null percentiles and reached
// 0.
Percentiles PercentilesOf(std::vector<std::optional<double>> values) {
  // Values first, in order; the runs that never got there last.
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
    if (a && b) return *a < *b;
    // Two missing values compare false both ways and so count as equal, which keeps this a valid
    // ordering for the sort.
    return a.has_value() && !b.has_value();
  });
  Percentiles out;
  out.reached = static_cast<int>(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }));
  out.p10 = At(values, 0.1);
  out.p50 = At(values, 0.5);
  out.p90 = At(values, 0.9);
  return out;
}

// Each run's coin samples must be in time order for the binary search, and step must be positive
// for t to advance.
std::vector<CoinBandPoint> CoinBand(const std::vector<RunRecord>& runs, double step) {
  std::vector<CoinBandPoint> band;
  for (double t = 0.0;; t += step) {
    std::vector<std::optional<double>> wallets;
    for (const RunRecord& run : runs) {
      // A run counts as over once its last sample lies before t; one without samples never counts
      // as playing.
      if (run.coins.empty() || run.coins.back().first < t) continue;
      // The last sample at or before t.
      auto after = std::upper_bound(run.coins.begin(), run.coins.end(), t,
                                    [](double time, const auto& sample) { return time < sample.first; });
      // When even the first sample is later than t, that first sample stands in. The check above
      // guarantees a sample at or after t, so neither branch reads outside the list.
      const auto& sample = after == run.coins.begin() ? *after : *(after - 1);
      wallets.emplace_back(static_cast<double>(sample.second));
    }
    // Of 5 runs, 3 still playing go on (6 >= 5) and 2 end the band (4 < 5). A finished run does
    // not come back at a later t, so the first shortfall is final.
    if (wallets.empty() || wallets.size() * 2 < runs.size()) break;
    const Percentiles p = PercentilesOf(std::move(wallets));
    // The percentiles can be dereferenced because wallets is not empty and holds no missing value.
    band.push_back({t, *p.p10, *p.p50, *p.p90});
  }
  return band;
}

// names[i] must belong to runs[i]. Level and economy are compared with the first run alone, which
// suffices because equality carries over; an empty list agrees.
bool RunsAgree(const std::vector<RunRecord>& runs, const std::vector<std::string>& names, std::string& error) {
  std::map<std::uint64_t, std::size_t> seen;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string& name = engine::Printable(names[i]);
    if (runs[i].level != runs[0].level) {
      error = name + " plays " + runs[i].level + ", " + engine::Printable(names[0]) + " " + runs[0].level;
      return false;
    }
    if (runs[i].economy != runs[0].economy) {
      error = name + " plays another economy than " + engine::Printable(names[0]) + ": " + runs[i].economy.dump() +
              " and " + runs[0].economy.dump();
      return false;
    }
    // When the seed is already in the map, emplace leaves the old entry, so it->second is the
    // index of the earlier run with that seed.
    if (auto [it, fresh] = seen.emplace(runs[i].seed, i); !fresh) {
      error = name + " and " + engine::Printable(names[it->second]) + " are both seed " + std::to_string(runs[i].seed);
      return false;
    }
  }
  return true;
}

Json Summarize(std::vector<RunRecord> runs) {
  // With distinct seeds this makes the output independent of the order of the input, since the
  // first run, the pads' offer order and the run list all follow from it.
  std::sort(runs.begin(), runs.end(), [](const RunRecord& a, const RunRecord& b) { return a.seed < b.seed; });
  Json out;
  out["level"] = runs.empty() ? std::string() : runs.front().level;
  out["economy"] = runs.empty() ? Json::object() : runs.front().economy;
  Json seeds = Json::array();
  for (const RunRecord& run : runs) seeds.push_back(run.seed);
  out["seeds"] = std::move(seeds);

  // Collects one value per run, missing ones included, so the ranks span all runs. If 8 of 10 runs
  // paid a pad, p90 has h = 8.1, touches a missing value and is null, while p50 is still a number.
  auto over = [&](auto value) {
    std::vector<std::optional<double>> values;
    for (const RunRecord& run : runs) values.push_back(value(run));
    return ToJson(PercentilesOf(std::move(values)), runs.size());
  };
  out["milestones"] = {{"firstPad", over([](const RunRecord& r) { return r.firstPad; })},
                       {"firstWorker", over([](const RunRecord& r) { return r.firstWorker; })},
                       {"nextLevelPad", over([](const RunRecord& r) { return r.nextLevelPad; })}};
  out["gameSeconds"] = over([](const RunRecord& r) { return std::optional<double>(r.gameSeconds); });
  out["incomePerMinute"] = over([](const RunRecord& r) { return std::optional<double>(r.IncomePerMinute()); });
  out["longestWait"] = over([](const RunRecord& r) {
    auto wait = r.LongestWait();
    return wait ? std::optional<double>(wait->seconds) : std::nullopt;
  });

  // Every pad any run was offered, by its median paid time (never paid: last, in the offer order).
  struct PadKey {
    std::string type;
    int num;
    // Taken from the lowest seed that was offered the pad; type and number alone identify it.
    int price;
    std::size_t firstSeen;
  };
  std::vector<PadKey> keys;
  for (const RunRecord& run : runs) {
    for (const RunRecord::Pad& pad : run.pads) {
      auto same = [&](const PadKey& k) { return k.type == pad.type && k.num == pad.num; };
      if (std::none_of(keys.begin(), keys.end(), same)) keys.push_back({pad.type, pad.num, pad.price, keys.size()});
    }
  }
  struct PadRow {
    PadKey key;
    Percentiles paid;
  };
  std::vector<PadRow> rows;
  for (const PadKey& key : keys) {
    std::vector<std::optional<double>> paid;
    for (const RunRecord& run : runs) {
      auto it = std::find_if(run.pads.begin(), run.pads.end(),
                             [&](const RunRecord::Pad& p) { return p.type == key.type && p.num == key.num; });
      // A run that was never offered the pad counts like one that was offered it and did not pay.
      paid.push_back(it == run.pads.end() ? std::nullopt : it->paid);
    }
    rows.push_back({key, PercentilesOf(std::move(paid))});
  }
  // Equal medians keep their offer order because the sort is stable. SummarySvg relies on this
  // order to find the first pad and the first worker.
  std::stable_sort(rows.begin(), rows.end(), [](const PadRow& a, const PadRow& b) {
    if (a.paid.p50 && b.paid.p50) return *a.paid.p50 < *b.paid.p50;
    if (a.paid.p50 || b.paid.p50) return a.paid.p50.has_value();
    return a.key.firstSeen < b.key.firstSeen;
  });
  Json pads = Json::array();
  for (const PadRow& row : rows) {
    Json entry = {{"type", row.key.type}, {"num", row.key.num}, {"price", row.key.price}};
    entry.update(ToJson(row.paid, runs.size()));
    pads.push_back(std::move(entry));
  }
  out["pads"] = std::move(pads);

  // The player's seconds on each task, over the runs.
  Json tasks = Json::object();
  if (!runs.empty()) {
    // The task names come from the run with the lowest seed; a run that lacks one of them adds a
    // missing value.
    for (const auto& entry : runs.front().playerTasks) {
      const std::string& task = entry.first;
      tasks[task] = over([&task](const RunRecord& r) -> std::optional<double> {
        for (const auto& [name, seconds] : r.playerTasks) {
          if (name == task) return seconds;
        }
        return std::nullopt;
      });
    }
  }
  out["playerTasks"] = std::move(tasks);

  Json each = Json::array();
  for (const RunRecord& run : runs) {
    Json padTimes = Json::array();
    for (const RunRecord::Pad& pad : run.pads) padTimes.push_back({{"pad", PadName(pad)}, {"paid", Tenth(pad.paid)}});
    Json wait = nullptr;
    if (auto w = run.LongestWait()) wait = {{"seconds", Tenth(w->seconds)}, {"endedBy", w->endedBy}};
    each.push_back({{"seed", run.seed},
                    {"stop", run.stop},
                    {"gameSeconds", Tenth(run.gameSeconds)},
                    {"milestones",
                     {{"firstPad", Tenth(run.firstPad)},
                      {"firstWorker", Tenth(run.firstWorker)},
                      {"nextLevelPad", Tenth(run.nextLevelPad)}}},
                    {"incomePerMinute", Tenth(run.IncomePerMinute())},
                    {"longestWait", std::move(wait)},
                    {"pads", std::move(padTimes)}});
  }
  out["runs"] = std::move(each);
  return out;
}

// The picture is attempted even when the JSON could not be written, and ok remembers either
// failure.
bool WriteSummary(const std::vector<RunRecord>& runs, const std::string& file) {
  bool ok = true;
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    // Buffered text may fail only when it reaches the file, so it is pushed out before the stream
    // is tested. A file that did not open fails the same test.
    out.flush();
    if (!out) {
      std::cerr << "threadline: cannot write the sweep summary to '" << engine::Printable(name) << "'\n";
      ok = false;
    }
  };
  const Json summary = Summarize(runs);
  write(file, summary.dump(2) + "\n");
  write(autoplay::PictureFileFor(file), SummarySvg(summary, runs));
  return ok;
}

// On failure, runs may hold the records read so far.
bool ReadRunReports(const std::vector<std::string>& files, std::vector<RunRecord>& runs, std::string& error) {
  runs.clear();
  for (const std::string& file : files) {
    std::string text;
    engine::ReadResult read = engine::ReadTextFile(file, text, kMaxReportBytes);
    if (!read) {
      error = "cannot read '" + engine::Printable(file) +
              "': " + engine::Printable(read.status == engine::ReadStatus::Missing ? "no such file" : read.error);
      return false;
    }
    // With exceptions turned off, malformed text yields a discarded value; ReadRunRecord is then
    // skipped and the message stays "not JSON".
    const Json report = Json::parse(text, nullptr, false);
    RunRecord run;
    std::string why = "not JSON";
    if (report.is_discarded() || !ReadRunRecord(report, run, why)) {
      error = engine::Printable(file) + ": " + why;
      return false;
    }
    runs.push_back(std::move(run));
  }
  // Each file added exactly one record, so the file names line up with the runs by index.
  return RunsAgree(runs, files, error);
}

}  // namespace app::sweep
