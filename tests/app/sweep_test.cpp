// Sweeps: the percentiles of many runs, their summary whichever way the runs were made, and the
// command lines that ask for them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/sweep/run_record.h"
#include "app/sweep/summary.h"
#include "tests/support/temp_dir.h"

namespace {

using app::sweep::Percentiles;
using app::sweep::PercentilesOf;
using app::sweep::RunRecord;
using Json = nlohmann::ordered_json;

// A percentile p of n runs sits at rank p * (n - 1) in the sorted values, and a fractional rank is
// interpolated between its two neighbours. For 10 to 50 in steps of 10, p90 has rank 3.6, so it is
// 40 + 0.6 * 10 = 46. Missing values sort last but still count in n; a percentile that needs one
// has no value itself.
TEST(SweepPercentiles, InterpolateBetweenRanksAndPutRunsThatNeverGotThereLast) {
  struct Case {
    std::vector<std::optional<double>> values;
    std::optional<double> p10, p50, p90;
    int reached;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, std::nullopt, 0},
      {{5.0}, 5.0, 5.0, 5.0, 1},
      // n = 5: ranks 0.4, 2 and 3.6.
      {{50.0, 10.0, 40.0, 20.0, 30.0}, 14.0, 30.0, 46.0, 5},
      // n = 4: ranks 0.3, 1.5, 2.7.
      {{100.0, 200.0, 400.0, 300.0}, 130.0, 250.0, 370.0, 4},
      // The third run never paid: p90 (rank 1.8) falls beside it.
      {{20.0, std::nullopt, 10.0}, 12.0, 20.0, std::nullopt, 2},
      // Half never got there: the median (rank 1.5) is not known.
      {{std::nullopt, 8.0, std::nullopt, 4.0}, 4.0 + 0.3 * 4.0, std::nullopt, std::nullopt, 2},
      {{std::nullopt, std::nullopt}, std::nullopt, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    const Percentiles p = PercentilesOf(c.values);
    EXPECT_EQ(p.reached, c.reached);
    for (auto [got, want] : {std::pair{p.p10, c.p10}, std::pair{p.p50, c.p50}, std::pair{p.p90, c.p90}}) {
      // Stops the test on a mismatch, because the line below reads *got, which is undefined when
      // got is empty.
      ASSERT_EQ(got.has_value(), want.has_value());
      if (want) {
        EXPECT_NEAR(*got, *want, 1e-9);
      }
    }
  }
}

// A pacing report as the autoplayer writes it, cut down to what a sweep reads.
Json Report(std::uint64_t seed, std::optional<double> worker, std::optional<double> next, double seconds,
            std::vector<std::pair<double, int>> coins, std::string level = "Level1", Json economy = Json::object()) {
  // An absent time becomes JSON null in "paid", meaning the pad was never bought. The prices
  // matter to the income figures: all three pads cost 134 together, 104 without the worker and 34
  // without the next level.
  Json pads = Json::array({
      {{"type", "cashierDesk"}, {"num", 0}, {"price", 4}, {"offered", 0.3}, {"paid", 2.0 + seed}},
      {{"type", "worker"}, {"num", 0}, {"price", 30}, {"offered", 10.0}, {"paid", worker ? Json(*worker) : Json()}},
      {{"type", "nextLevel"}, {"num", 0}, {"price", 100}, {"offered", 20.0}, {"paid", next ? Json(*next) : Json()}},
  });
  Json samples = Json::array();
  // Each sample becomes a two-element array [t, c]; the first element is a number, so the pair
  // cannot be taken for a key and its value.
  for (auto [t, c] : coins) samples.push_back({t, c});
  // The stop reason follows from next: a run without a next-level time is reported as ended by its
  // time limit.
  return {{"level", level},
          {"seed", seed},
          {"economy", economy},
          {"gameSeconds", seconds},
          {"stop", next ? "nextLevel" : "timeLimit"},
          {"milestones", {{"firstPad", 2.0 + seed}, {"firstWorker", worker ? Json(*worker) : Json()},
                          {"nextLevelPad", next ? Json(*next) : Json()}}},
          {"pads", pads},
          {"coins", samples},
          {"playerTasks", {{"fetch", 10.0 * seed}, {"wait", 1.0}}},
          {"replays", Json::array()}};
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns a RunRecord. After a failed read the test goes on with whatever run holds.
RunRecord Record(const Json& report) {
  RunRecord run;
  std::string error;
  EXPECT_TRUE(app::sweep::ReadRunRecord(report, run, error)) << error;
  return run;
}

TEST(SweepSummary, GivesTheHandCheckedFiguresOfThreeRuns) {
  // Seed 3 never hired, seed 2 never reached the next level.
  std::vector<RunRecord> runs = {
      Record(Report(3, std::nullopt, 240.0, 240.0, {{0, 10}, {120, 50}, {240, 20}})),
      Record(Report(1, 30.0, 120.0, 120.0, {{0, 10}, {60, 40}, {120, 6}})),
      Record(Report(2, 60.0, std::nullopt, 300.0, {{0, 10}, {300, 70}})),
  };
  // The runs go in as seeds 3, 1, 2, while the summary must list them by seed.
  const Json s = app::sweep::Summarize(runs);
  EXPECT_EQ(s["seeds"], Json::array({1, 2, 3}));
  EXPECT_EQ(s["level"], "Level1");
  EXPECT_EQ(s["economy"], Json::object());
  // First pad at 3, 4, 5 s: ranks 0.2, 1 and 1.8.
  EXPECT_EQ(s["milestones"]["firstPad"], Json({{"p10", 3.2}, {"p50", 4.0}, {"p90", 4.8}, {"reached", 3}, {"runs", 3}}));
  // Hired at 30 and 60; the third never.
  EXPECT_EQ(s["milestones"]["firstWorker"]["p10"], 36.0);
  // The times are 30, 60 and missing, so p10 has rank 0.2 and gives 30 + 0.2 * 30 = 36, and p50 is
  // exactly the second value. Rank 1.8 of p90 leans on the missing run, hence null.
  EXPECT_EQ(s["milestones"]["firstWorker"]["p50"], 60.0);
  EXPECT_EQ(s["milestones"]["firstWorker"]["p90"], nullptr);
  EXPECT_EQ(s["milestones"]["nextLevelPad"]["p50"], 240.0);
  EXPECT_EQ(s["milestones"]["nextLevelPad"]["reached"], 2);
  // Income: seed 1 ends with 6 of its 10 and paid 134 in 2 minutes: 65 a minute; seed 2 gained
  // 60 and paid 34 in 5: 18.8; seed 3 gained 10 and paid 104 in 4: 28.5.
  EXPECT_EQ(s["incomePerMinute"]["p50"], 28.5);
  // In order the incomes are 18.8, 28.5 and 65. Rank 0.2 gives 18.8 + 0.2 * 9.7 = 20.74, which the
  // summary rounds to one decimal.
  EXPECT_EQ(s["incomePerMinute"]["p10"], 20.7);
  // The longest waits: seed 1 90 s (to the next-level pad), seed 2 240 s (from the worker to the
  // end of its run, still waiting), seed 3 235 s (to the next-level pad).
  EXPECT_EQ(s["longestWait"]["p50"], 235.0);
  // The indexes below count by seed, not by input order: entry 0 is seed 1, though it was given
  // second. The size is asserted first because s is const, and indexing a const array past its end
  // is undefined.
  ASSERT_EQ(s["runs"].size(), 3u);
  EXPECT_EQ(s["runs"][0]["seed"], 1);
  EXPECT_EQ(s["runs"][0]["longestWait"], Json({{"seconds", 90.0}, {"endedBy", "nextLevel 0"}}));
  EXPECT_EQ(s["runs"][1]["longestWait"], Json({{"seconds", 240.0}, {"endedBy", "the end of the run (timeLimit)"}}));
  EXPECT_EQ(s["runs"][1]["stop"], "timeLimit");
  EXPECT_EQ(s["runs"][2]["pads"][1], Json({{"pad", "worker 0"}, {"paid", nullptr}}));
  // Pads by their median paid time.
  ASSERT_EQ(s["pads"].size(), 3u);
  // The medians that set this order are 4 for the desk, 60 for the worker and 240 for the next
  // level.
  EXPECT_EQ(s["pads"][0]["type"], "cashierDesk");
  EXPECT_EQ(s["pads"][1]["type"], "worker");
  EXPECT_EQ(s["pads"][2]["type"], "nextLevel");
  // The fetch times are ten times the seed: 10, 20 and 30.
  EXPECT_EQ(s["playerTasks"]["fetch"]["p50"], 20.0);
  // The order the runs come in changes nothing.
  std::vector<RunRecord> reversed(runs.rbegin(), runs.rend());
  EXPECT_EQ(app::sweep::Summarize(reversed), s);
}

// The band is sampled every 5 seconds, and it goes on only while enough of the runs are still
// playing. Two runs stop at 20 s and the third at 40 s, so the points are 0, 5, 10, 15 and 20.
TEST(SweepSummary, TheCoinBandFollowsTheRunsStillPlaying) {
  std::vector<RunRecord> runs = {
      Record(Report(1, 30.0, 120.0, 20.0, {{0, 0}, {10, 10}, {20, 20}})),
      Record(Report(2, 30.0, 120.0, 20.0, {{0, 0}, {10, 30}, {20, 40}})),
      Record(Report(3, 30.0, 120.0, 40.0, {{0, 0}, {10, 20}, {20, 60}, {30, 5}, {40, 6}})),
  };
  const auto band = app::sweep::CoinBand(runs, 5.0);
  // Past 20 s only one of three plays: the band ends there. Between samples the wallet holds.
  ASSERT_EQ(band.size(), 5u);
  // No run has a sample at 15 s, so each keeps its coins from 10 s: 10, 30 and 20, with a median
  // of 20.
  EXPECT_DOUBLE_EQ(band[3].t, 15.0);
  EXPECT_DOUBLE_EQ(band[3].p50, 20.0);
  // At 20 s the wallets hold 20, 40 and 60. Rank 0.2 gives 20 + 0.2 * 20 = 24 and rank 1.8 gives
  // 40 + 0.8 * 20 = 56.
  EXPECT_DOUBLE_EQ(band[4].p10, 24.0);
  EXPECT_DOUBLE_EQ(band[4].p90, 56.0);
}

TEST(SweepSummary, RefusesRunsThatCannotBeSummedUpTogether) {
  struct Case {
    Json other;
    const char* mentions;
  };
  // Each case clashes with the first run in one respect that matters: the first two take seed 2,
  // so only the level or the economy differs, and the last repeats seed 1 with everything else
  // equal.
  const Case cases[] = {
      {Report(2, 30.0, 90.0, 90.0, {{0, 0}}, "SaleTestLevel"), "plays SaleTestLevel"},
      {Report(2, 30.0, 90.0, 90.0, {{0, 0}}, "Level1", {{"startMoney", 20}}), "another economy"},
      {Report(1, 30.0, 90.0, 90.0, {{0, 0}}), "both seed 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    std::vector<RunRecord> runs = {Record(Report(1, 30.0, 90.0, 90.0, {{0, 0}})), Record(c.other)};
    std::string error;
    EXPECT_FALSE(app::sweep::RunsAgree(runs, {"a.json", "b.json"}, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(SweepCommandLine, ParsesSweepsEconomiesAndMerges) {
  auto r = app::ParseCommandLine({"--autoplay", "--headless", "--seeds", "3-8", "--jobs", "4", "--report", "s.json",
                                  "--economy", "cheap.json", "--autoplay-limit", "60"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.firstSeed, 3u);
  EXPECT_EQ(r.options.lastSeed, 8u);
  EXPECT_EQ(r.options.jobs, 4);
  EXPECT_EQ(r.options.economyFile, "cheap.json");

  // A single number is a range of one seed, so both ends are 5. Without --jobs the option stays 0,
  // a value that cannot be asked for, since --jobs takes numbers from 1.
  r = app::ParseCommandLine({"--autoplay", "--headless", "--seeds", "5", "--report", "s.json"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.firstSeed, 5u);
  EXPECT_EQ(r.options.lastSeed, 5u);
  EXPECT_EQ(r.options.jobs, 0);

  r = app::ParseCommandLine({"--merge-reports", "out.json", "a.json", "b.json"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.mergeOut, "out.json");
  EXPECT_EQ(r.options.mergeInputs, (std::vector<std::string>{"a.json", "b.json"}));

  // A window run on its own folder may play another economy.
  r = app::ParseCommandLine({"--economy", "e.json", "--data-dir", "/tmp/d"});
  EXPECT_EQ(r.error, "");
}

TEST(SweepCommandLine, RejectsWhatASweepCannotDo) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const std::vector<std::string> sweep = {"--autoplay", "--headless", "--report", "s.json"};
  // Adds options to a command line that lacks only its seeds, so that the complaint can be traced
  // to what the case added.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Case cases[] = {
      {with({"--seeds", "8-3"}), "'8-3'"},
      {with({"--seeds", "a-b"}), "'a-b'"},
      {with({"--seeds", "1-"}), "'1-'"},
      {with({"--seeds", "0-1000000"}), "'0-1000000'"},
      {with({"--seeds", "1-4", "--jobs", "0"}), "--jobs needs a whole number from 1"},
      {with({"--jobs", "2"}), "--jobs goes with --seeds"},
      {with({"--seeds", "1-4", "--seed", "2"}), "give no --seed or --data-dir"},
      {with({"--seeds", "1-4", "--data-dir", "/tmp/d"}), "give no --seed or --data-dir"},
      {with({"--seeds", "1-4", "--dump", "d.json"}), "give no --dump"},
      {{"--autoplay", "--seeds", "1-4", "--report", "s.json"}, "--seeds goes with --autoplay --headless --report"},
      {{"--autoplay", "--headless", "--seeds", "1-4"}, "--seeds goes with --autoplay --headless --report"},
      {with({"--economy", ""}), "--economy needs a file name"},
      // The player's own record must never get another economy's prices.
      {{"--economy", "e.json"}, "give --data-dir"},
      {{"--headless", "--economy", "e.json"}, "give --data-dir"},
      {{"--merge-reports", "out.json"}, "at least one run report"},
      {{"--headless", "--merge-reports", "out.json", "a.json"}, "--merge-reports comes first"},
  };
  // A command line that was wrongly accepted leaves the error empty, so the search finds nothing
  // and the case fails as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    auto r = app::ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// The app itself, run as a person would from a shell.
class SweepProgram : public ::testing::Test {
 protected:
  // Gives the program's exit code, or -1 when it did not exit normally, for instance when a signal
  // ended it. The arguments reach the shell unquoted, so they must hold no spaces or special
  // characters. Each call overwrites out.txt and err.txt, so err.txt must be read before the next
  // run.
  int Run(const std::string& args) {
    const std::string command = std::string(THREADLINE_PROGRAM) + " " + args + " > " +
                                (dir.path() / "out.txt").string() + " 2> " + (dir.path() / "err.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string Read(const std::string& name) {
    std::ifstream in(dir.path() / name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string At(const std::string& name) { return (dir.path() / name).string(); }
  testing_support::TempDir dir;
};

// A minute of game time a run: the first pads, paid at times that differ from seed to seed.
constexpr const char* kShort = "--autoplay --headless --autoplay-limit 40";

TEST_F(SweepProgram, ASweepEqualsTheMergeOfItsRunsHoweverTheyAreSplit) {
  ASSERT_EQ(Run(std::string(kShort) + " --seeds 1-3 --jobs 3 --report " + At("sweep.json")), 0) << Read("err.txt");
  // The same seeds are now played one at a time, each in a process of its own, to be set against
  // the sweep that shared them among three jobs.
  for (int seed = 1; seed <= 3; ++seed) {
    const std::string report = At("seed" + std::to_string(seed) + ".json");
    ASSERT_EQ(Run(std::string(kShort) + " --seed " + std::to_string(seed) + " --report " + report), 0)
        << Read("err.txt");
  }
  // The reports are named as 3, 1, 2 on purpose: the merge must not depend on the order of its
  // inputs.
  ASSERT_EQ(Run("--merge-reports " + At("all.json") + " " + At("seed3.json") + " " + At("seed1.json") + " " +
                At("seed2.json")),
            0)
      << Read("err.txt");
  // Compares the text itself, so key order, number format and spacing must match too, not just the
  // values.
  EXPECT_EQ(Read("all.json"), Read("sweep.json"));
  EXPECT_EQ(Read("all.svg"), Read("sweep.svg"));

  // Split runs merged again: a summary is made from run reports only.
  const Json summary = Json::parse(Read("sweep.json"));
  EXPECT_EQ(summary["seeds"], Json::array({1, 2, 3}));
  // The median of each milestone is the middle one of the three runs' own reports.
  std::vector<double> firstPads, paid2;
  for (int seed = 1; seed <= 3; ++seed) {
    const Json run = Json::parse(Read("seed" + std::to_string(seed) + ".json"));
    firstPads.push_back(run["milestones"]["firstPad"].get<double>());
    for (const Json& pad : run["pads"]) {
      // A pad that was never paid holds null and is left out; the size check further down then
      // fails before paid2[1] is read.
      if (pad["type"] == "spawner" && pad["num"] == 0 && pad["paid"].is_number()) paid2.push_back(pad["paid"]);
    }
  }
  // The times were gathered by seed, and a later seed may well pay earlier, so they need sorting
  // before the middle one is taken.
  std::sort(firstPads.begin(), firstPads.end());
  EXPECT_DOUBLE_EQ(summary["milestones"]["firstPad"]["p50"].get<double>(), firstPads[1]);
  // With three runs p10 has rank 0.2, a fifth of the way from the first value to the second. The
  // tolerance leaves room for rounding to one decimal, which moves a figure by up to 0.05.
  EXPECT_NEAR(summary["milestones"]["firstPad"]["p10"].get<double>(),
              firstPads[0] + 0.2 * (firstPads[1] - firstPads[0]), 0.051);
  ASSERT_EQ(paid2.size(), 3u);
  std::sort(paid2.begin(), paid2.end());
  for (const Json& pad : summary["pads"]) {
    if (pad["type"] == "spawner" && pad["num"] == 0) {
      EXPECT_DOUBLE_EQ(pad["p50"].get<double>(), paid2[1]);
    }
  }
}

TEST_F(SweepProgram, AnEconomyChangesTheOfferedPricesAndTheReportSaysSo) {
  // The stream is a temporary, so it is closed and the file fully written at the end of this
  // statement, before the program starts.
  std::ofstream(At("cheap.json")) << R"({"prices": {"cashierDesk": [2]}, "startMoney": 6})";
  ASSERT_EQ(Run("--headless --frames 3 --data-dir " + At("data") + " --economy " + At("cheap.json") + " --dump " +
                At("cheap_dump.json")),
            0)
      << Read("err.txt");
  // Uses a data folder of its own, so that nothing the first run stored can affect the plain
  // prices.
  ASSERT_EQ(Run("--headless --frames 3 --data-dir " + At("plain") + " --dump " + At("plain_dump.json")), 0)
      << Read("err.txt");
  // The first pad's price as offered, in each dump.
  auto offered = [&](const std::string& dump) {
    std::vector<int> prices;
    // A lambda has no name to call itself by, so the walk goes through a std::function that it
    // captures by reference.
    std::function<void(const Json&)> walk = [&](const Json& object) {
      // Leaves out an inactive object with its whole subtree, since nothing under it is on offer.
      // An object without the key counts as active.
      if (!object.value("active", true)) return;
      for (const Json& c : object.value("components", Json::array())) {
        if (c["type"] == "Trigger" && c["triggerType"] == "cashierDesk" && c["typeNum"] == 0 && c["started"] == true) {
          prices.push_back(c["needNum"].get<int>());
        }
      }
      for (const Json& child : object.value("children", Json::array())) walk(child);
    };
    const Json scene = Json::parse(Read(dump));
    for (const Json& root : scene["objects"]) walk(root);
    return prices;
  };
  // Comparing whole lists also checks that just one matching pad was found: none or two would
  // fail, whatever the price.
  EXPECT_EQ(offered("cheap_dump.json"), std::vector<int>{2});
  EXPECT_EQ(offered("plain_dump.json"), std::vector<int>{4});

  // kShort already carries an --autoplay-limit, so this also relies on the option being accepted
  // twice.
  ASSERT_EQ(Run(std::string(kShort) + " --autoplay-limit 5 --economy " + At("cheap.json") + " --report " +
                At("cheap_run.json")),
            0);
  // The file named only the first desk price, yet the report gives the whole list: 540 is the
  // second price, which the file left alone. Json here keeps key order and compares by it, so
  // prices must come before startMoney.
  EXPECT_EQ(Json::parse(Read("cheap_run.json"))["economy"],
            Json::parse(R"({"prices": {"cashierDesk": [2, 540]}, "startMoney": 6})"));
  ASSERT_EQ(Run(std::string(kShort) + " --autoplay-limit 5 --report " + At("plain_run.json")), 0);
  EXPECT_EQ(Json::parse(Read("plain_run.json"))["economy"], Json::object());
  // Runs of two economies are not one sweep.
  EXPECT_EQ(Run("--merge-reports " + At("mixed.json") + " " + At("cheap_run.json") + " " + At("plain_run.json")), 2);
  EXPECT_NE(Read("err.txt").find("another economy"), std::string::npos);
}

TEST_F(SweepProgram, BadEconomyFilesAndReportsExitWithTwoAndOneLine) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The position in the first message counts from 0, so [2] is the third entry, the string among
  // the numbers.
  const Case cases[] = {
      {"{\"prices\": {\"itemDesk\": [1, 2, \"x\"]}}", "prices.itemDesk[2]"},
      {"{\"speed\": 3}", "unknown key 'speed'"},
      {"not json", "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(At("bad.json")) << c.file;
    EXPECT_EQ(Run(std::string(kShort) + " --economy " + At("bad.json")), 2);
    const std::string err = Read("err.txt");
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    // One newline means one line of output: the user gets a single message and no trail of
    // follow-up errors.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(Run(std::string(kShort) + " --economy " + At("missing.json")), 2);
  // This is valid JSON with a level but nothing else of a run report, so it must be refused for
  // its content, not its syntax.
  std::ofstream(At("notreport.json")) << R"({"level": "Level1"})";
  EXPECT_EQ(Run("--merge-reports " + At("out.json") + " " + At("notreport.json")), 2);
  EXPECT_NE(Read("err.txt").find("not a pacing report"), std::string::npos);
  // A refused merge must leave no output behind, or a later step could take it for a finished
  // summary.
  EXPECT_FALSE(std::filesystem::exists(At("out.json")));
}

}  // namespace
