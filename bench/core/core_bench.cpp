// Engine core costs: tween updates, a frame of many components, and object-tree churn.
#include <benchmark/benchmark.h>

#include "bench/core/alloc_counter.h"
#include "bench/core/tween_load.h"
#include "engine/core/world.h"

namespace {

// The tween load of the tween.js comparison, restarts included, timed by the wall clock as the
// comparison's own samples are (bench_tween_sample and bench/node/tween_bench.mjs).
void BM_TweenUpdate3000(benchmark::State& state) {
  engine::World world;
  bench::TweenLoad load(world);
  // 200 frames are 3.3 s, longer than the slowest tween's 1.6 s, so every tween has restarted at
  // least once before counting begins.
  for (int i = 0; i < 200; ++i) load.Frame();
  const std::size_t allocsBefore = AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    load.Frame();
    ++frames;
  }
  const std::size_t allocs = AllocationCount() - allocsBefore;
  // The inverted rate is elapsed seconds per tween update: a 300 us frame over 3000 tweens gives
  // 1e-7, shown as 100n.
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bench::TweenLoad::kObjects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_TweenUpdate3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bodies only bump a counter, so a frame's time is mostly the engine's own work of reaching
// them.
struct Trivial : engine::Component {
  int n = 0;
  void Update() override { ++n; }
  void FixedUpdate() override { ++n; }
};

void BM_Frame1000Components(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject("c")->AddComponent<Trivial>();
  // One step runs untimed, so first-frame work for the new components stays out of the time and
  // the allocation count.
  world.Step(1.0f / 60.0f);
  std::size_t allocsBefore = AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame1000Components)->Unit(benchmark::kMicrosecond);

// The baseline for the 1000-component frame: what a step costs when the benchmark has created no
// objects.
void BM_EmptyFrame(benchmark::State& state) {
  engine::World world;
  for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_CreateDestroyTree20(benchmark::State& state) {
  engine::World world;
  world.templates().Register("Tree", [](engine::World& w) {
    engine::GameObject* root = w.CreateObject("root");
    root->AddComponent<Trivial>();
    for (int i = 0; i < 19; ++i) {
      engine::GameObject* child = w.CreateObject("child", &root->transform());
      child->AddComponent<Trivial>();
    }
    return root;
  });
  for (auto _ : state) {
    engine::GameObject* tree = world.Instantiate("Tree");
    world.Destroy(tree);
    // Destroys are carried out as a frame ends, so this step is part of the measured cost; without
    // it the dead trees would pile up. Zero seconds keeps game time still.
    world.Step(0.0f);
  }
}
BENCHMARK(BM_CreateDestroyTree20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
