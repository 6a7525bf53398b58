/*
 * Turns the argument list into an Options and an error text, in two stages. A loop first takes the
 * flags from left to right; a missing, malformed or unknown argument returns at once, leaving the
 * options half filled. Once the loop has run through, a row of checks looks at flags that need or
 * exclude one another. A line that starts with --merge-reports skips both stages. Callers have to
 * look at the error before they use the options.
 */
#include "app/command_line.h"

#include "app/numbers.h"
#include "engine/platform/log.h"

namespace app {

using engine::Printable;

namespace {

// "960x540": both sides whole and from 1 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // The first 'x' splits the text, so "960x540" gives "960" and "540". The results go straight to
  // the caller's variables, which may hold a new width even when the height is refused.
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  constexpr int kLargest = 16384;
  // The chain stops at the first failure, so the bounds are compared only after both sides were
  // read. Zero has to be refused here because a size of 0 in Options means the default window.
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0 &&
         width <= kLargest && height <= kLargest;
}

// "3-8" (or one seed, "5"): from the first to the last, both counted; at most a million seeds.
bool ParseSeedRange(const std::string& text, Options& o) {
  constexpr std::uint64_t kMostSeeds = 1000000;
  const std::size_t dash = text.find('-');
  std::uint64_t first = 0, last = 0;
  // A lone seed is a range of one: "5" gives first 5 and last 5.
  if (dash == std::string::npos) {
    if (!ParseNumber(text, first)) return false;
    last = first;
  } else if (!ParseNumber(text.substr(0, dash), first) || !ParseNumber(text.substr(dash + 1), last)) {
    return false;
  }
  // The order test comes first because the subtraction is unsigned and would wrap to a huge number
  // for "8-3". The difference is one less than the count, hence >=: "1-1000000" differs by 999999
  // and passes, "0-1000000" is one seed too many.
  if (last < first || last - first >= kMostSeeds) return false;
  // Stored only after every check has passed, since a set firstSeed is what marks the run as a
  // sweep further down.
  o.firstSeed = first;
  o.lastSeed = last;
  return true;
}

}  // namespace

// One string literal joined from the pieces below, so the caller has nothing to free. It is
// written by hand: a flag added to the parser does not show up here by itself.
const char* Usage() {
  return "usage: threadline [--headless] [--data-dir DIR] [--frames N | --seconds S] [--script FILE]\n"
         "                  [--dump FILE] [--screenshot FILE] [--window WxH] [--level NAME]\n"
         "                  [--autoplay [--report FILE] [--seed N] [--autoplay-limit GAME_SECONDS]\n"
         "                              [--autoplay-replays N] [--seeds A-B [--jobs N]]]\n"
         "                  [--economy FILE] [--stats-every SECONDS [--stats-file FILE]] [--verbose] [--dev]\n"
         "       threadline --merge-reports OUT IN...\n"
         "exit codes: 0 done; 1 the game could not start or write the dump or screenshot; 2 bad command\n"
         "            line or script; 3 the last save of the run did not reach the disk\n";
}

// The list must not contain the program's name, as the first element is already read as a flag.
// When a flag is repeated, the later value replaces the earlier one.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  if (!args.empty() && args[0] == "--merge-reports") {
    // Three is the flag itself, the summary and one input. What follows the flag is taken as it
    // stands, so even a text starting with dashes is a file name here.
    if (args.size() < 3) {
      result.error = "--merge-reports needs the summary to write and at least one run report";
      return result;
    }
    o.mergeOut = args[1];
    o.mergeInputs.assign(args.begin() + 2, args.end());
    return result;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current flag and moves the loop's index past it, so the loop
    // does not read the value as a flag. The value is not inspected: "--script --dev" makes
    // "--dev" the script's name. On false the error is already set and the caller only has to
    // return.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = Printable(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return result;
      // The checks after the loop read an empty folder as "not given", so an explicit empty text
      // is refused here instead of passing for an absent flag.
      if (o.dataDir.empty()) {
        result.error = "--data-dir needs a folder, not an empty text";
        return result;
      }
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return result;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return result;
    } else if (a == "--level") {
      if (!value(o.level)) return result;
      if (o.level.empty()) {
        result.error = "--level needs a level name, not an empty text";
        return result;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return result;
    } else if (a == "--window") {
      if (!value(v)) return result;
      if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
        result.error = "--window needs a size in pixels such as 960x540, not '" + Printable(v) + "'";
        return result;
      }
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--report") {
      if (!value(o.reportFile)) return result;
      if (o.reportFile.empty()) {
        result.error = "--report needs a file name, not an empty text";
        return result;
      }
    } else if (a == "--seed") {
      if (!value(v)) return result;
      // Read into a local first, so the optional is set only by a valid number. A set optional
      // means the flag was given, which keeps --seed 0 distinct from no --seed.
      std::uint64_t seed = 0;
      if (!ParseNumber(v, seed)) {
        result.error = "--seed needs a whole number from 0 up, not '" + Printable(v) + "'";
        return result;
      }
      o.seed = seed;
    } else if (a == "--autoplay-limit") {
      if (!value(v)) return result;
      double s = 0;
      if (!ParseSeconds(v, s)) {
        result.error = "--autoplay-limit needs game seconds from 0 to " +
                       std::to_string(static_cast<long>(kMaxSeconds)) + ", not '" + Printable(v) + "'";
        return result;
      }
      o.autoplayLimit = s;
    } else if (a == "--autoplay-replays") {
      if (!value(v)) return result;
      int replays = 0;
      if (!ParseNumber(v, replays) || replays < 0 || replays > kMaxAutoplayReplays) {
        result.error = "--autoplay-replays needs a whole number from 0 to " + std::to_string(kMaxAutoplayReplays) +
                       ", not '" + Printable(v) + "'";
        return result;
      }
      o.autoplayReplays = replays;
    } else if (a == "--economy") {
      if (!value(o.economyFile)) return result;
      if (o.economyFile.empty()) {
        result.error = "--economy needs a file name, not an empty text";
        return result;
      }
    } else if (a == "--seeds") {
      if (!value(v)) return result;
      if (!ParseSeedRange(v, o)) {
        result.error = "--seeds needs a range of seeds such as 1-8, not '" + Printable(v) + "'";
        return result;
      }
    } else if (a == "--jobs") {
      if (!value(v)) return result;
      // Starts at 1 because 0 in Options stands for one process per core, which is had by leaving
      // the flag out.
      if (!ParseNumber(v, o.jobs) || o.jobs < 1 || o.jobs > kMaxSweepJobs) {
        result.error = "--jobs needs a whole number from 1 to " + std::to_string(kMaxSweepJobs) + ", not '" +
                       Printable(v) + "'";
        return result;
      }
    } else if (a == "--merge-reports") {
      // Reached only when the flag is not the first argument, and gives a clearer message than the
      // one for unknown arguments.
      result.error = "--merge-reports comes first and takes the rest of the line";
      return result;
    } else if (a == "--stats-file") {
      if (!value(o.statsFile)) return result;
    } else if (a == "--stats-every") {
      if (!value(v)) return result;
      // Zero is refused on top of ParseSeconds because statsEvery at 0 means that no statistics
      // are written.
      if (!ParseSeconds(v, o.statsEvery) || o.statsEvery <= 0.0) {
        result.error = "--stats-every needs a number of seconds above 0, not '" + Printable(v) + "'";
        return result;
      }
    } else if (a == "--frames") {
      if (!value(v)) return result;
      long n = 0;
      if (!ParseNumber(v, n) || n < 0) {
        result.error = "--frames needs a whole number of frames, not '" + Printable(v) + "'";
        return result;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return result;
      double s = 0;
      if (!ParseSeconds(v, s)) {
        result.error = "--seconds needs a number of seconds from 0 to " +
                       std::to_string(static_cast<long>(kMaxSeconds)) + ", not '" + Printable(v) + "'";
        return result;
      }
      o.seconds = s;
    } else {
      result.error = "unknown argument '" + Printable(a) + "'";
      return result;
    }
  }
  // From here on nothing returns early, and each failed check overwrites the error, so the last
  // one that fails is reported. With --frames 5 --seconds 2 --jobs 2 the user reads only about
  // --jobs. A new check therefore takes precedence over those above it.
  if (o.frames && o.seconds) result.error = "give --frames or --seconds, not both";
  // The optionals are tested for presence, not value: --seed 0 or --autoplay-replays 0 still calls
  // for --autoplay.
  const bool autoplayOnly = !o.reportFile.empty() || o.seed || o.autoplayLimit || o.autoplayReplays;
  if (autoplayOnly && !o.autoplay) {
    result.error = "--report, --seed, --autoplay-limit and --autoplay-replays go with --autoplay";
  }
  if (o.autoplay && !o.scriptFile.empty()) result.error = "give --autoplay or --script, not both";
  if (!o.statsFile.empty() && o.statsEvery <= 0.0) result.error = "--stats-file needs --stats-every";
  // Another economy's prices must not land in the player's own record.
  if (!o.economyFile.empty() && !o.autoplay && o.dataDir.empty()) {
    result.error = "--economy plays on a data folder of its own: give --data-dir, or play with --autoplay";
  }
  if (o.jobs > 0 && !o.firstSeed) result.error = "--jobs goes with --seeds";
  // The branches run from what a sweep needs to what it excludes, and only the first that applies
  // sets the message. "--seeds 1-8 --autoplay --headless --report r.json" passes all three.
  if (o.firstSeed) {
    if (!o.autoplay || !o.headless || o.reportFile.empty()) {
      result.error = "--seeds goes with --autoplay --headless --report FILE";
    } else if (o.seed || !o.dataDir.empty()) {
      result.error = "--seeds plays every seed from a fresh record: give no --seed or --data-dir";
    } else if (!o.dumpFile.empty() || !o.screenshotFile.empty() || o.statsEvery > 0.0) {
      result.error = "--seeds writes the summary only: give no --dump, --screenshot or --stats-every";
    }
  }
  return result;
}

}  // namespace app
