/*
 * Plays one whole run in a single call: it starts a session, steps the world through either the
 * autoplayer or a script player, quits, then writes the requested files. Both drivers get the step
 * as a callback, so they choose when a frame runs. A file that cannot be written gives exit code
 * 1, even if the save failed too.
 */
#include "app/headless_runner.h"

#include "app/autoplay/autoplay_run.h"
#include "app/script_player.h"
#include "app/session.h"
#include "engine/core/world.h"

namespace app {

namespace {
constexpr long kDefaultFrames = 600;  // with neither a limit nor a script: ten seconds
}  // namespace

int RunHeadless(const Options& options, const std::vector<ScriptCommand>& script) {
  Session session(options);
  if (!session.Start()) return session.startFailure();
  engine::World& world = session.world();

  if (options.autoplay) {
    const long budget = options.frames ? *options.frames : options.seconds ? FramesFor(*options.seconds) : -1;
    autoplay::PacingReport report = autoplay::RunAutoplay(session, options, budget, [&world] {
      world.Step(kScriptedFrameSeconds);
      return true;
    });
    const bool saved = session.Quit();
    if (!options.reportFile.empty() && !autoplay::WriteReport(report, options.reportFile)) return 1;
    if (!options.dumpFile.empty() && !session.WriteDump(options.dumpFile)) return 1;
    return saved ? 0 : kExitNotSaved;
  }

  // Frames win over seconds, and 2 seconds become 120 frames. A script with neither gets -1, so
  // the run ends with its last command.
  long limit = options.frames ? *options.frames
               : options.seconds ? FramesFor(*options.seconds)
               : script.empty() ? kDefaultFrames
                                : -1;
  ScriptPlayer player(session, limit, [&world] {
    world.Step(kScriptedFrameSeconds);
    return true;
  });
  // Returning here leaves the quit, and so the save, to the session's destructor.
  if (!player.Play(script)) return 1;
  // The frames of --frames/--seconds that the script left over still run.
  if (limit >= 0) player.RunRest();

  const bool saved = session.Quit();
  if (!options.dumpFile.empty() && !session.WriteDump(options.dumpFile)) return 1;
  return saved ? 0 : kExitNotSaved;
}

}  // namespace app
