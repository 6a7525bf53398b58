#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_run.h"
#include "app/command_line.h"
#include "app/economy_file.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "app/stop_signal.h"
#include "app/sweep/sweep_run.h"
#include "engine/platform/log.h"
#include "engine/store/file_io.h"
#include "engine/store/scratch_folder.h"

#if defined(THREADLINE_BROWSER_PAGE)
#include "app/web/browser_runner.h"
#elif __has_include("app/window_runner.h")
#include "app/window_runner.h"
#define THREADLINE_HAS_WINDOW 1
#endif

#if defined(THREADLINE_BROWSER_PAGE)
// The page starts the game with what its address can carry (a level, the developer keys); the
// desktop's tools (sweeps, headless and scripted runs, economies) stay out of the phone's download.
int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "threadline: " << parsed.error << "\n";
    return app::kExitBadInput;
  }
  return app::RunInBrowser(parsed.options);
}
#else
namespace {
// A script is a text of commands typed by a person or a tool; a larger file is not one.
constexpr std::size_t kMaxScriptBytes = 16 << 20;
constexpr std::size_t kMaxEconomyBytes = 1 << 20;

// Reads a file named on the command line; false, with one line saying why, when it cannot.
bool ReadNamedFile(const std::string& path, const char* what, std::size_t limit, std::string& text) {
  engine::ReadResult read = engine::ReadTextFile(path, text, limit);
  if (read) return true;
  std::string why = read.status == engine::ReadStatus::Missing ? "no such file" : read.error;
  std::cerr << "threadline: cannot read " << what << " '" << engine::Printable(path) << "': " << engine::Printable(why)
            << "\n";
  return false;
}

// The running program, for the runs of a sweep.
std::string ThisProgram(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : self.string();
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "threadline: " << parsed.error << "\n" << app::Usage();
    return app::kExitBadInput;
  }
  app::Options options = parsed.options;
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }

  if (!options.mergeOut.empty()) return app::sweep::MergeReports(options);

  if (!options.economyFile.empty()) {
    std::string text;
    if (!ReadNamedFile(options.economyFile, "the economy", kMaxEconomyBytes, text)) return app::kExitBadInput;
    app::EconomyParse economy = app::ParseEconomy(text);
    if (!economy.error.empty()) {
      std::cerr << "threadline: " << engine::Printable(options.economyFile) << ": " << economy.error << "\n";
      return app::kExitBadInput;
    }
    options.economy = economy.economy;
  }
  if (options.firstSeed) {
    app::StopSignal::Install();
    return app::sweep::RunSweep(options, args, ThisProgram(argv[0]));
  }

  std::vector<app::ScriptCommand> script;
  if (!options.scriptFile.empty()) {
    std::string text;
    if (!ReadNamedFile(options.scriptFile, "script", kMaxScriptBytes, text)) return app::kExitBadInput;
    app::ScriptParse parse = app::ParseScript(text);
    if (!parse.error.empty()) {
      std::cerr << "threadline: " << engine::Printable(options.scriptFile) << ": " << parse.error << "\n";
      return app::kExitBadInput;
    }
    script = std::move(parse.commands);
  }

  // An autoplayed run given no data folder plays from a fresh record in a folder of its own, so
  // it never plays on (or replays away) the player's own progress.
  std::optional<engine::ScratchFolder> scratch;
  if (options.autoplay && options.dataDir.empty()) {
    scratch.emplace("threadline-autoplay");
    if (scratch->path().empty()) {
      std::cerr << "threadline: cannot make a data folder for the autoplayed run; give one with --data-dir\n";
      return 1;
    }
    options.dataDir = scratch->path().string();
  }

  app::StopSignal::Install();
  if (options.headless) return app::RunHeadless(options, script);
#if defined(THREADLINE_HAS_WINDOW)
  return app::RunWindowed(options, script);
#else
  std::cerr << "threadline: this build has no window; run with --headless\n";
  return 1;
#endif
}
#endif
