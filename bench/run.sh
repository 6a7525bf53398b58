#!/usr/bin/env bash
# Builds the release benchmarks and prints each figure with its ratio; never fails a build on speed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null || exit 1
out=$(mktemp -d)

build/release/bench/bench_core --benchmark_counters_tabular=true --benchmark_out="$out/core.json" \
  --benchmark_out_format=json
if command -v npm >/dev/null && command -v node >/dev/null; then
  (cd bench/node && npm install --silent --no-audit --no-fund >/dev/null 2>&1)
  node bench/node/tween_bench.mjs "$out/core.json"
else
  echo "node/npm not found: tween.js comparison skipped"
fi

build/release/bench/bench_game
build/release/bench/bench_physics
build/release/bench/bench_nav
build/release/bench/bench_unlock
build/release/bench/bench_level --benchmark_counters_tabular=true
# The renderer needs a display: Xvfb gives it the software renderer, held to two rendering
# threads as a two-core phone would run it.
LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/bench_render --benchmark_counters_tabular=true
rm -rf "$out"
