// The whole level played by the autoplayer, headless, from a fresh record to the next-level pad:
// game seconds per wall second, against the same level left standing (nobody at the joystick)
// for as long in the same run, and the process's peak memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "app/autoplay/autoplay_run.h"
#include "app/numbers.h"
#include "app/session.h"
#include "engine/store/scratch_folder.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/game_start.h"

namespace {

// The shop's own level, as a player's first start loads it.
constexpr const char* kLevel = "Level1";
constexpr double kLimitSeconds = 5.0 * 3600.0;

// The resident set's high-water mark in megabytes (VmHWM), or -1 where the system does not say.
double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kilobytes = 0.0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1.0;
}

// Starts the peak over, so each benchmark reports its own (Linux: clear_refs 5).
void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

app::Options Options(const std::string& dataDir, std::uint64_t seed) {
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = dataDir;
  options.level = kLevel;
  options.seed = seed;
  options.autoplayLimit = kLimitSeconds;
  return options;
}

struct Played {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  bool reachedNextLevel = false;
};

std::optional<Played> Autoplay(std::uint64_t seed) {
  engine::ScratchFolder data("threadline-bench");
  if (data.path().empty()) return std::nullopt;
  const app::Options options = Options(data.path(), seed);
  Played played;
  {
    app::Session session(options);
    session.world().log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    if (!session.Start()) return std::nullopt;
    engine::World& world = session.world();
    const auto started = std::chrono::steady_clock::now();
    const app::autoplay::PacingReport report = app::autoplay::RunAutoplay(session, options, -1, [&world] {
      world.Step(app::kScriptedFrameSeconds);
      return true;
    });
    played.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    played.gameSeconds = report.seconds;
    played.reachedNextLevel = report.NextLevel().has_value();
  }
  game::ResetAllStatics();
  return played;
}

// The same level for `seconds` of game time with nobody at the joystick: what the game costs
// before the autoplayer and the shop it builds come in.
std::optional<double> StandingWallSeconds(double seconds) {
  engine::ScratchFolder data("threadline-bench");
  if (data.path().empty()) return std::nullopt;
  double wall = 0.0;
  {
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    if (!game::StartGame(world, game::GameSetup{.dataDir = data.path(), .levelTemplate = kLevel})) return std::nullopt;
    const long frames = app::FramesFor(seconds);
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) world.Step(app::kScriptedFrameSeconds);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  game::ResetAllStatics();
  return wall;
}

void BM_AutoplayedLevel(benchmark::State& state) {
  for (auto _ : state) {
    ResetPeakResident();
    const std::optional<Played> played = Autoplay(static_cast<std::uint64_t>(state.range(0)));
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    const std::optional<double> standing = played ? StandingWallSeconds(played->gameSeconds) : std::nullopt;
    if (!played || !standing) {
      state.SkipWithError("the game did not start");
      return;
    }
    state.counters["game_s"] = played->gameSeconds;
    state.counters["reached_next_level"] = played->reachedNextLevel ? 1.0 : 0.0;
    state.counters["x_real_time"] = played->gameSeconds / played->wallSeconds;
    state.counters["standing_x_real_time"] = played->gameSeconds / *standing;
    // Wall time of the played run over the standing one: what playing and the grown shop add.
    state.counters["played_vs_standing"] = played->wallSeconds / *standing;
  }
}
BENCHMARK(BM_AutoplayedLevel)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
