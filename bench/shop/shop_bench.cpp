// The finished shop, headless: every pad but the next-level one paid, 6 customers shopping, 4
// staff working, the player standing by. What one game step costs (the update and the fixed steps
// of a 60 Hz frame, no rendering) as a share of a 60 Hz frame, and whether it allocates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/core/alloc_counter.h"
#include "engine/store/scratch_folder.h"
#include "bench/shop/finished_shop.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/game_start.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60 * 60;  // one minute of play
constexpr float kSettleSeconds = 30.0f;

void BM_FinishedShopStep(benchmark::State& state) {
  engine::ScratchFolder data("threadline-bench");
  {
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    std::string why = "no data folder";
    if (data.path().empty() || !bench::StartFinishedShop(world, data.path(), kSettleSeconds, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    double seconds = 0.0;
    double slowest = 0.0;
    long frames = 0;
    const std::size_t allocsBefore = AllocationCount();
    for (auto _ : state) {
      const auto started = std::chrono::steady_clock::now();
      world.Step(kFrame);
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      seconds += spent;
      slowest = std::max(slowest, spent);
      ++frames;
    }
    // Read before the counters are written: each new counter is a map node of the bench's own.
    const std::size_t allocations = AllocationCount() - allocsBefore;
    const auto counted = static_cast<double>(frames);
    state.counters["share_of_60hz"] = seconds / counted / kFrame;
    state.counters["slowest_share"] = slowest / kFrame;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / counted;
    const bench::ShopCensus census = bench::CountShop();
    state.counters["customers"] = census.customers;
    state.counters["staff"] = census.staff;
    state.counters["objects"] = static_cast<double>(world.objectCount());
  }
  game::ResetAllStatics();
}
BENCHMARK(BM_FinishedShopStep)->Iterations(kFrames)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
