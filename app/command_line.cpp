#include "app/command_line.h"

#include "app/numbers.h"
#include "engine/platform/log.h"

namespace app {

using engine::Printable;

namespace {

// "960x540": both sides whole and from 1 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  constexpr int kLargest = 16384;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0 &&
         width <= kLargest && height <= kLargest;
}

}  // namespace

const char* Usage() {
  return "usage: threadline [--headless] [--data-dir DIR] [--frames N | --seconds S] [--script FILE]\n"
         "                  [--dump FILE] [--screenshot FILE] [--window WxH] [--level NAME]\n"
         "                  [--autoplay [--report FILE] [--seed N] [--autoplay-limit GAME_SECONDS]\n"
         "                              [--autoplay-replays N]]\n"
         "                  [--stats-every SECONDS [--stats-file FILE]] [--verbose] [--dev]\n"
         "exit codes: 0 done; 1 the game could not start or write the dump or screenshot; 2 bad command\n"
         "            line or script; 3 the last save of the run did not reach the disk\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    } else if (a == "--stats-file") {
      if (!value(o.statsFile)) return result;
    } else if (a == "--stats-every") {
      if (!value(v)) return result;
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
  if (o.frames && o.seconds) result.error = "give --frames or --seconds, not both";
  const bool autoplayOnly = !o.reportFile.empty() || o.seed || o.autoplayLimit || o.autoplayReplays;
  if (autoplayOnly && !o.autoplay) {
    result.error = "--report, --seed, --autoplay-limit and --autoplay-replays go with --autoplay";
  }
  if (o.autoplay && !o.scriptFile.empty()) result.error = "give --autoplay or --script, not both";
  if (!o.statsFile.empty() && o.statsEvery <= 0.0) result.error = "--stats-file needs --stats-every";
  return result;
}

}  // namespace app
