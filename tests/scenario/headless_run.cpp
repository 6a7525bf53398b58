/*
 * Plays a script through the app's headless runner inside the test process, then hands back as
 * JSON what the run left on disk. The scene dump and the save record are both read from the data
 * folder, and a file that cannot be opened gives a null value instead of a failure.
 */
#include "tests/scenario/headless_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "app/script.h"

namespace scenario {

nlohmann::json PlayHeadless(const std::filesystem::path& dataDir, const std::string& level,
                            const std::string& scriptText) {
  app::ScriptParse parse = app::ParseScript(scriptText);
  // Nonfatal: a bad script fails the test, yet the run still goes ahead with parse.commands.
  EXPECT_EQ(parse.error, "");
  app::Options options;
  options.headless = true;
  options.dataDir = dataDir.string();
  options.level = level;
  options.dumpFile = (dataDir / "dump.json").string();
  // The run's own log echoes warnings and errors to stderr, one line each (repeats as a count).
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::RunHeadless(options, parse.commands), 0);
  std::istringstream echoed(testing::internal::GetCapturedStderr());
  for (std::string line; std::getline(echoed, line);) {
    if (line.starts_with("[warning] ") || line.starts_with("[error] ")) ADD_FAILURE() << "the run wrote " << line;
  }
  std::ifstream dump(options.dumpFile);
  return dump ? nlohmann::json::parse(dump) : nlohmann::json();
}

nlohmann::json ReadRecord(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "persistent" / "normal0.json");
  return in ? nlohmann::json::parse(in) : nlohmann::json();
}

}  // namespace scenario
