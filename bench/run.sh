#!/usr/bin/env bash
# Builds the release benchmarks and prints each figure with its ratio; never fails a build on speed.
# docs/benchmarks.md says what each one measures and what it showed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null || exit 1
bin=build/release/bench

# Every figure is a ratio within its own run, but the load still moves them: print it beside each.
section() { echo "== $1 ($(date -u +%H:%M:%S) UTC, load $(cut -d' ' -f1-3 /proc/loadavg))"; }

section bench_core
$bin/bench_core --benchmark_counters_tabular=true
section "tween comparison"
# The tween comparison: C++ and tween.js samples interleaved, each in a fresh process.
if command -v npm >/dev/null && command -v node >/dev/null; then
  (cd bench/node && npm install --silent --no-audit --no-fund >/dev/null 2>&1)
  node bench/node/tween_bench.mjs compare $bin/bench_tween_sample 7
else
  echo "node/npm not found: tween.js comparison skipped"
fi

section bench_game
$bin/bench_game
section bench_shop
$bin/bench_shop --benchmark_counters_tabular=true
section bench_physics
$bin/bench_physics
section bench_nav
$bin/bench_nav
section bench_unlock
$bin/bench_unlock
section bench_level
$bin/bench_level --benchmark_counters_tabular=true
section bench_render
# The renderer needs a display: Xvfb gives it the software renderer, held to two rendering
# threads as a two-core phone would run it.
LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" $bin/bench_render --benchmark_counters_tabular=true \
  --benchmark_filter=-PhoneWalk
section "bench_render, phone screen"
# A phone's whole screen on one rendering thread.
LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1080x1920x24" $bin/bench_render --benchmark_counters_tabular=true \
  --benchmark_filter=PhoneWalk

section "the autoplayed level, the app in the default build, seed 1"
# The figure players' builds are held to: the RelWithDebInfo app itself, from a fresh record.
if bash scripts/build.sh default >/dev/null; then
  report=$(mktemp)
  start=$(date +%s.%N)
  build/default/app/threadline --autoplay --headless --seed 1 --report "$report" 2>&1 | tail -1
  end=$(date +%s.%N)
  python3 - "$report" "$start" "$end" <<'PY'
import json, sys
game = json.load(open(sys.argv[1]))["gameSeconds"]
wall = float(sys.argv[3]) - float(sys.argv[2])
print(f"{game:.0f} game seconds in {wall:.2f} s of wall time: {game / wall:.0f}x real time")
PY
  rm -f "$report"
fi
