/*
 * Runs a session frame by frame under an autoplayer and gathers a pacing report per level. On a
 * look, the scene scan becomes a shop view, the player picks a goal from it and the recorder notes
 * both; the player then acts before the frame runs. The loop's clock counts from the start of the
 * run, a recorder's from the start of its level. Afterwards the first report takes the later ones
 * as replays, ready for WriteReport.
 */
#include "app/autoplay/autoplay_run.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/pacing_recorder.h"
#include "app/autoplay/pacing_svg.h"
#include "app/autoplay/scene_scan.h"
#include "app/autoplay/shop_view.h"
#include "app/economy_file.h"
#include "app/session.h"
#include "app/stop_signal.h"
#include "engine/core/world.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"

namespace app::autoplay {

namespace {

// The level object in play: the one the loader instantiated last, once it is active. Null while
// none is (no loader, a missing template).
engine::GameObject* LevelInPlay() {
  game::M_Level* loader = game::M_Main::level.get();
  engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
  return level && level->activeInHierarchy() ? level : nullptr;
}

// A level named in the options wins over the object's own name. The run asks once, before its
// loop, so replays keep the same name.
std::string LevelName(const Options& options) {
  if (!options.level.empty()) return options.level;
  engine::GameObject* level = LevelInPlay();
  return level ? level->name() : std::string("?");
}

std::string Clock(std::optional<double> seconds) {
  if (!seconds) return "-";
  // Rounding comes before the split into minutes, so 59.6 gives 1:00 and not 0:60. Minutes run on
  // past the hour: 5400 gives 90:00.
  const long s = std::lround(*seconds);
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

void PrintLevel(const std::string& which, const PacingReport& r) {
  std::cout << "autoplay: " << which << ": " << r.stop << " after " << Clock(r.seconds) << " of game time; first pad "
            << Clock(r.FirstPad()) << ", first worker " << Clock(r.FirstWorker()) << ", next-level pad "
            << Clock(r.NextLevel()) << "\n";
}

}  // namespace

PacingReport RunAutoplay(Session& session, const Options& options, long frameBudget,
                         const std::function<bool()>& frame) {
  engine::World& world = session.world();
  const std::uint64_t seed = options.seed.value_or(kDefaultAutoplaySeed);
  // Two replays mean three payments and, with no limit given, 3 * 18000 = 54000 seconds of game
  // time.
  const int paymentsWanted = 1 + options.autoplayReplays.value_or(0);
  const double limit = options.autoplayLimit.value_or(kDefaultLimitSeconds * paymentsWanted);
  const std::string levelName = LevelName(options);
  Autoplayer player(seed);
  SceneScanner scanner;
  Areas areas;
  std::vector<PacingReport> levels;        // the levels played to their end, in order
  std::optional<PacingRecorder> recorder;  // the level in play; none while a replay loads
  engine::Ref<engine::GameObject> level;   // only compared, never followed: it reads empty once gone
  double levelStart = 0.0;
  int payments = 0;
  const double start = world.time().time;
  std::string stop = "stopped";
  for (long frames = 0; frameBudget < 0 || frames < frameBudget; ++frames) {
    if (world.quitRequested() || StopSignal::Received() != 0) break;
    const double t = world.time().time - start;
    if (t >= limit) {
      stop = "timeLimit";
      break;
    }
    engine::GameObject* inPlay = LevelInPlay();
    if (recorder && inPlay != level.get()) {
      // The level was replaced, by the next-level pad it paid: its report ends here and the
      // player lets go of everything it knew of it.
      PacingReport done = recorder->Finish(t - levelStart, "nextLevel");
      // Finish has just looked at the pads again, so a payment made since the last look is known
      // only from here on. A level replaced without one still gets its report but does not count
      // as a payment.
      if (!done.NextLevel()) done.stop = "levelReplaced";  // loaded from elsewhere
      done.loadedAt = levelStart;
      if (done.NextLevel()) ++payments;
      levels.push_back(std::move(done));
      recorder.reset();
      player.NewLevel(world, t);
      if (payments >= paymentsWanted) break;
    }
    // A new level can start in the same frame that closed the old one. If it starts at t = 1200, a
    // pad paid at 1500 is recorded at 300.
    if (!recorder && inPlay) {
      level = inPlay;
      levelStart = t;
      recorder.emplace(levelName, seed);
    }
    if (recorder) {
      if (player.LookDue(t)) {
        const SceneScan scan = scanner.Scan(world);
        const ShopView view = ReadShop(world, scan, areas);
        // Think must come before the recorder's look, which books the time since its previous look
        // under the task now chosen.
        player.Think(view, t);
        recorder->Look(scan, view.player ? view.player->wallet : 0, player.goal().task, t - levelStart);
      }
      player.Act(world, t);
    }
    if (!frame()) break;
  }
  // A recorder is left only when the run ended within a level. The clock is read again because the
  // last frame may have advanced it.
  if (recorder) {
    PacingReport last = recorder->Finish(world.time().time - start - levelStart, stop);
    last.loadedAt = levelStart;
    levels.push_back(std::move(last));
  }

  PacingReport report;
  if (levels.empty()) {
    report = PacingRecorder(levelName, seed).Finish(world.time().time - start, stop);
  } else {
    report = std::move(levels.front());
    report.replays.assign(std::make_move_iterator(levels.begin() + 1), std::make_move_iterator(levels.end()));
  }
  report.economy = EconomyChanges(options.economy);
  PrintLevel(report.level + ", seed " + std::to_string(seed), report);
  for (std::size_t i = 0; i < report.replays.size(); ++i) {
    const PacingReport& replay = report.replays[i];
    PrintLevel("replay " + std::to_string(i + 1) + ", loaded at " + Clock(replay.loadedAt), replay);
  }
  return report;
}

std::string PictureFileFor(const std::string& reportFile) {
  constexpr std::string_view kJson = ".json";
  // "run.json" gives "run.svg" and "run.txt" gives "run.txt.svg"; a bare ".json" is too short to
  // strip and gives ".json.svg".
  if (reportFile.size() > kJson.size() && reportFile.ends_with(kJson)) {
    return reportFile.substr(0, reportFile.size() - kJson.size()) + ".svg";
  }
  return reportFile + ".svg";
}

bool WriteReport(const PacingReport& report, const std::string& file) {
  bool ok = true;
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    // Flushing before the test brings out errors the buffer would hide until the stream closes. A
    // failure here does not keep the other file from being tried.
    out.flush();
    if (!out) {
      std::cerr << "threadline: cannot write the pacing report to '" << name << "'\n";
      ok = false;
    }
  };
  write(file, ToJson(report).dump(2) + "\n");
  write(PictureFileFor(file), PacingSvg(report));
  return ok;
}

}  // namespace app::autoplay
