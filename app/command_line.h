#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string scriptFile;
  std::string dumpFile;
  std::string screenshotFile;
  std::string levelName;  // the level templates' prefix; empty for the game's own
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
