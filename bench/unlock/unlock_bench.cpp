// Level-load cost of the unlock pads: the builder making all 49 pads of the default record, and a
// saved shop with every pad but the last one paid being rebuilt pad by pad. Each load is the
// loader's InitLevel plus the frames until the level is complete, as a share of a 60 Hz frame;
// the navmesh of the level's floor is built outside the timed part, so the figures are the pads'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "game/content/unlock_test_level.h"
#include "game/core/game_data.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/save_records.h"
#include "game/game_start.h"
#include "game/unlock/trigger.h"
#include "game/unlock/trigger_type.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMaxFrames = 600;

using Clock = std::chrono::steady_clock;

std::filesystem::path FreshFolder() {
  std::random_device seed;
  auto dir = std::filesystem::temp_directory_path() / ("threadline_unlock_bench_" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  return dir;
}

int UnlockedPads(engine::GameObject& level) {
  int count = 0;
  for (const game::Trigger* pad : level.GetComponentsInChildren<game::Trigger>(true)) count += pad->unlock ? 1 : 0;
  return count;
}

// `paid`: every price of the record is 0 except the next-level pad's, which would replay the level.
void LoadLevel(benchmark::State& state, bool paid) {
  const std::filesystem::path data = FreshFolder();
  {
    engine::World world;
    game::StartGame(world, game::GameSetup{data.string(), std::string(game::kUnlockLevelPrefix)});
    game::NormalData record;
    if (paid) {
      for (int kind = 0; kind < game::kTriggerTypeCount; ++kind) {
        const auto type = static_cast<game::TriggerType>(kind);
        if (type == game::TriggerType::nextLevel) continue;
        for (int& price : game::PriceEntries(record, type)) price = 0;
      }
    }
    game::M_Level& loader = *game::M_Main::level;
    const int expected = paid ? 48 : 0;
    double seconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
      // The old level writes its record back as it goes, so the record to load is written after.
      if (engine::GameObject* old = loader.insLevel.get()) world.Destroy(old);
      world.Step(kFrame);
      game::GameData::SaveNormalData(world, record, game::JsonName::normal, 0);

      Clock::time_point start = Clock::now();
      loader.InitLevel();
      double load = std::chrono::duration<double>(Clock::now() - start).count();
      engine::NavSystem::Of(world).Build();
      int n = 0;
      do {
        start = Clock::now();
        world.Step(kFrame);
        load += std::chrono::duration<double>(Clock::now() - start).count();
        ++n;
      } while (UnlockedPads(*loader.insLevel) < expected && n < kMaxFrames);
      if (UnlockedPads(*loader.insLevel) < expected) state.SkipWithError("the saved shop was not rebuilt");
      state.SetIterationTime(load);
      seconds += load;
      frames += n;
    }
    const double perLoad = seconds / static_cast<double>(state.iterations());
    state.counters["ms_per_load"] = perLoad * 1e3;
    state.counters["x_60Hz_frame"] = perLoad / kFrameSeconds;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["pads_unlocked"] = UnlockedPads(*loader.insLevel);
    world.Quit();
  }
  game::ResetAllStatics();
  std::filesystem::remove_all(data);
}

void BM_LoadFreshLevel49Pads(benchmark::State& state) {
  LoadLevel(state, false);
}
BENCHMARK(BM_LoadFreshLevel49Pads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LoadFullyPaidRecord(benchmark::State& state) {
  LoadLevel(state, true);
}
BENCHMARK(BM_LoadFullyPaidRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
