// One timed sample of the tween load for the comparison with tween.js, which bench/node/
// tween_bench.mjs runs interleaved with its own samples. Both sides warm up for the same frames,
// then time the same frames by a steady wall clock.
//   bench_tween_sample [FRAMES] [WARM_UP_FRAMES]
// prints: ns_per_tween N allocs_per_frame A
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/core/alloc_counter.h"
#include "bench/core/tween_load.h"
#include "engine/core/world.h"

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
  const long warmUp = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 200;
  if (frames <= 0 || warmUp < 0) {
    std::fprintf(stderr, "usage: bench_tween_sample [FRAMES>0] [WARM_UP_FRAMES>=0]\n");
    return 2;
  }
  engine::World world;
  bench::TweenLoad load(world);
  for (long f = 0; f < warmUp; ++f) load.Frame();

  const std::size_t allocsBefore = AllocationCount();
  const auto started = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f) load.Frame();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - started;
  const std::size_t allocs = AllocationCount() - allocsBefore;

  std::printf("ns_per_tween %.3f allocs_per_frame %.3f\n",
              spent.count() / static_cast<double>(frames) / bench::TweenLoad::kObjects,
              static_cast<double>(allocs) / static_cast<double>(frames));
  return 0;
}
