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

for b in build/release/bench/bench_physics build/release/bench/bench_nav build/release/bench/bench_render; do
  [ -x "$b" ] && "$b"
done
rm -rf "$out"
