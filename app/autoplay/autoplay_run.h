#pragma once

#include <functional>
#include <string>

#include "app/autoplay/pacing_report.h"
#include "app/command_line.h"

namespace app {
class Session;
}

namespace app::autoplay {

// Without --autoplay-limit a run ends after this much game time for each level it is to play.
constexpr double kDefaultLimitSeconds = 5.0 * 3600.0;

// Plays a started session with the autoplayer, calling `frame` once per frame (it runs the frame
// and returns false once the app should stop), until the next-level pad has been paid
// 1 + `options.autoplayReplays` times, the time limit has passed, `frameBudget` frames have run
// (-1: no budget) or the app is asked to stop. Each payment replays the level from a fresh record;
// the autoplayer plays the new level once it is loaded. The report is the first level's, with
// the levels after it in `replays`.
PacingReport RunAutoplay(Session& session, const Options& options, long frameBudget,
                         const std::function<bool()>& frame);

// The report as JSON in `file` and its picture beside it (".json" becomes ".svg"). False, with a
// message on stderr, when either could not be written.
bool WriteReport(const PacingReport& report, const std::string& file);
std::string PictureFileFor(const std::string& reportFile);

}  // namespace app::autoplay
