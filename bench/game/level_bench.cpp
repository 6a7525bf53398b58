// The whole game on the test level, headless, with the player walking: what one frame costs and
// whether the steady-state loop allocates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/core/alloc_counter.h"
#include "engine/store/scratch_folder.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/game_start.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Forty seconds: every spawner has filled its slots and the level only waits for the player.
constexpr int kSettleFrames = 2400;
// Long enough for every buffer the walk needs to reach its size before counting starts.
constexpr int kWarmUpFrames = 600;
// A point on the playfield clear of the HUD, and a thumb offset inside the joystick's radius.
constexpr float kAnchorX = 540.0f;
constexpr float kAnchorY = 400.0f;
constexpr float kThumb = 45.0f;
// The thumb goes round once in this many frames: the player walks a small circle near the start
// and never runs into a wall.
constexpr int kFramesPerTurn = 120;

// One walking frame: the thumb moves on round the circle, then the world steps.
void WalkFrame(engine::World& world, long frame) {
  const float angle = 6.2831853f * static_cast<float>(frame % kFramesPerTurn) / kFramesPerTurn;
  world.input().QueueMouseMove({kAnchorX + kThumb * std::cos(angle), kAnchorY + kThumb * std::sin(angle)});
  world.Step(kFrame);
}

void BM_Level1Walking(benchmark::State& state) {
  engine::ScratchFolder data("threadline-bench");
  {
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    if (data.path().empty() ||
        !game::StartGame(world, game::GameSetup{.dataDir = data.path(), .levelTemplate = "ProductionTestLevel"})) {
      state.SkipWithError("the game did not start");
      return;
    }
    for (int i = 0; i < kSettleFrames; ++i) world.Step(kFrame);
    world.input().QueueMouseDown(0, {kAnchorX, kAnchorY});
    world.Step(kFrame);
    long frame = 0;
    for (; frame < kWarmUpFrames; ++frame) WalkFrame(world, frame);

    const std::size_t allocsBefore = AllocationCount();
    const long firstCounted = frame;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) WalkFrame(world, frame++);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const auto counted = static_cast<double>(frame - firstCounted);
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocsBefore) / counted;
    // Wall time of one frame as a share of a 60 Hz frame's budget.
    state.counters["share_of_60hz"] = spent.count() / counted / kFrame;
  }
  game::ResetAllStatics();
}
BENCHMARK(BM_Level1Walking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
