#!/usr/bin/env bash
# Builds the release benchmarks and prints each figure with its ratio; never fails a build on speed.
# docs/benchmarks.md says what each one measures and what it showed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null || exit 1
bin=build/release/bench

$bin/bench_core --benchmark_counters_tabular=true
# The tween comparison: C++ and tween.js samples interleaved, each in a fresh process.
if command -v npm >/dev/null && command -v node >/dev/null; then
  (cd bench/node && npm install --silent --no-audit --no-fund >/dev/null 2>&1)
  node bench/node/tween_bench.mjs compare $bin/bench_tween_sample 7
else
  echo "node/npm not found: tween.js comparison skipped"
fi

$bin/bench_game
$bin/bench_shop --benchmark_counters_tabular=true
$bin/bench_physics
$bin/bench_nav
$bin/bench_unlock
$bin/bench_level --benchmark_counters_tabular=true
# The renderer needs a display: Xvfb gives it the software renderer, held to two rendering
# threads as a two-core phone would run it.
LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" $bin/bench_render --benchmark_counters_tabular=true \
  --benchmark_filter=-PhoneWalk
# A phone's whole screen on one rendering thread.
LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1080x1920x24" $bin/bench_render --benchmark_counters_tabular=true \
  --benchmark_filter=PhoneWalk
