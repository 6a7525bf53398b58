#include "app/headless_runner.h"

#include <fstream>
#include <iostream>

#include "app/script_player.h"
#include "app/session.h"
#include "app/stats_reporter.h"
#include "engine/core/world.h"

namespace app {

namespace {
constexpr long kDefaultFrames = 600;  // with neither a limit nor a script: ten seconds
}  // namespace

int RunHeadless(const Options& options, const std::vector<ScriptCommand>& script) {
  Session session(options);
  if (!session.Start()) return 1;
  engine::World& world = session.world();

  long limit = options.frames    ? *options.frames
               : options.seconds ? FramesFor(*options.seconds)
               : script.empty()  ? kDefaultFrames
                                 : -1;
  std::ofstream statsFile;
  if (!options.statsFile.empty()) {
    statsFile.open(options.statsFile);
    if (!statsFile) {
      std::cerr << "threadline: cannot write the stats to '" << options.statsFile << "'\n";
      return 1;
    }
  }
  StatsReporter stats(options.statsEvery, options.statsFile.empty() ? std::cerr : statsFile);
  ScriptPlayer player(session, limit, [&world, &stats] {
    world.Step(kScriptedFrameSeconds);
    stats.After(world);
    return true;
  });
  if (!player.Play(script)) return 1;
  // The frames of --frames/--seconds that the script left over still run.
  if (limit >= 0) player.RunRest();

  const bool saved = session.Quit();
  if (!options.dumpFile.empty() && !session.WriteDump(options.dumpFile)) return 1;
  return saved ? 0 : kExitNotSaved;
}

}  // namespace app
