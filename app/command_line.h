#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/economy.h"

namespace app {

// An autoplayed run without --seed plays as --seed 1 does.
constexpr std::uint64_t kDefaultAutoplaySeed = 1;

// The process's exit codes beyond 0 and 1 (see Usage).
constexpr int kExitBadInput = 2;
constexpr int kExitNotSaved = 3;

// The most level replays an autoplayed run may ask for: each is hours of game time.
constexpr int kMaxAutoplayReplays = 1000;
// The most processes a sweep runs at once.
constexpr int kMaxSweepJobs = 256;

struct Options {
  bool headless = false;
  std::string dataDir;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string scriptFile;
  std::string dumpFile;
  std::string screenshotFile;
  // The window's size in pixels (--window WxH); 0 keeps the default portrait window.
  int windowWidth = 0;
  int windowHeight = 0;
  std::string level;  // a level template to load in place of the stored level number
  // The autoplayer plays in place of a thumb (see app/autoplay/).
  bool autoplay = false;
  std::string reportFile;               // the pacing report (JSON); its picture beside it as .svg
  std::optional<std::uint64_t> seed;    // the autoplayer's choices and the game's random numbers
  std::optional<double> autoplayLimit;  // game seconds; the autoplayer's own default otherwise
  // Replays of the level played on after the first next-level pad; none: stop at that pad.
  std::optional<int> autoplayReplays;
  // A line of object, pool and memory counts every this many seconds of play (JSON lines).
  double statsEvery = 0.0;
  std::string statsFile;  // where those lines go; empty: standard error
  // A player's window echoes only warnings and errors and keeps the rest in the data folder's
  // log file; --verbose echoes everything, as headless and scripted runs do.
  bool verbose = false;
  // The developer keys (C, T, P) in a player's window; headless and scripted runs always have them.
  bool dev = false;
  // The economy the run plays with (JSON, see app/economy_file.h); main reads it into `economy`.
  std::string economyFile;
  game::Economy economy;
  // A sweep: every seed from firstSeed to lastSeed autoplayed in a process of its own, at most
  // `jobs` at once (0: one per core), summed up in the report.
  std::optional<std::uint64_t> firstSeed;
  std::uint64_t lastSeed = 0;
  int jobs = 0;
  // --merge-reports OUT IN...: the summary of run reports made elsewhere.
  std::string mergeOut;
  std::vector<std::string> mergeInputs;
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
