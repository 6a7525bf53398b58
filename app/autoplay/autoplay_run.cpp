#include "app/autoplay/autoplay_run.h"

#include <stdlib.h>

#include <fstream>
#include <iostream>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/pacing_recorder.h"
#include "app/autoplay/pacing_svg.h"
#include "app/autoplay/scene_scan.h"
#include "app/autoplay/shop_view.h"
#include "app/session.h"
#include "app/stop_signal.h"
#include "engine/core/world.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"

namespace app::autoplay {

namespace {

std::string LevelName(const Options& options) {
  if (!options.level.empty()) return options.level;
  game::M_Level* loader = game::M_Main::level.get();
  engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
  return level ? level->name() : std::string("?");
}

std::string Clock(std::optional<double> seconds) {
  if (!seconds) return "-";
  const long s = std::lround(*seconds);
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

}  // namespace

PacingReport RunAutoplay(Session& session, const Options& options, long frameBudget,
                         const std::function<bool()>& frame) {
  engine::World& world = session.world();
  const std::uint64_t seed = options.seed.value_or(kDefaultAutoplaySeed);
  const double limit = options.autoplayLimit.value_or(kDefaultLimitSeconds);
  Autoplayer player(seed);
  SceneScanner scanner;
  PacingRecorder recorder(LevelName(options), seed);
  const double start = world.time().time;
  std::string stop = "stopped";
  for (long frames = 0; frameBudget < 0 || frames < frameBudget; ++frames) {
    if (world.quitRequested() || StopSignal::Received() != 0) break;
    const double t = world.time().time - start;
    if (t >= limit) {
      stop = "timeLimit";
      break;
    }
    if (player.LookDue(t)) {
      const SceneScan scan = scanner.Scan(world);
      const ShopView view = ReadShop(world, scan);
      player.Think(view, t);
      recorder.Look(scan, view.player ? view.player->wallet : 0, player.goal().task, t);
      if (recorder.NextLevelPaid()) {
        stop = "nextLevel";
        break;
      }
    }
    player.Act(world, t);
    if (!frame()) break;
  }
  PacingReport report = recorder.Finish(world.time().time - start, stop);
  std::cout << "autoplay: " << report.level << ", seed " << seed << ": " << stop << " after " << Clock(report.seconds)
            << " of game time; first pad " << Clock(report.FirstPad()) << ", first worker "
            << Clock(report.FirstWorker()) << ", next-level pad " << Clock(report.NextLevel()) << "\n";
  return report;
}

std::string PictureFileFor(const std::string& reportFile) {
  constexpr std::string_view kJson = ".json";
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

ScratchDataDir::ScratchDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "threadline-autoplay-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDataDir::~ScratchDataDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace app::autoplay
