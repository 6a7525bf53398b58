#pragma once

#include <filesystem>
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

// A data folder of its own for an autoplayed run given none, so it starts from a fresh record and
// never plays on (or replays away) the player's own progress; removed afterwards. path() is
// empty when no folder could be made.
class ScratchDataDir {
 public:
  ScratchDataDir();
  ~ScratchDataDir();
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace app::autoplay
