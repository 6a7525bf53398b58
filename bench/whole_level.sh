#!/usr/bin/env bash
# The whole level, headless and autoplayed from a fresh record to the next-level pad: game
# seconds per wall second and the peak resident memory, one run per seed.
#   bench/whole_level.sh [SEEDS (1 2 3 4 5)]    (release build; bench/run.sh runs it)
set -uo pipefail
cd "$(dirname "$0")/.."
app=build/release/app/threadline
[ -x "$app" ] || bash scripts/build.sh release >/dev/null || exit 1
if ! "$app" --help | grep -q -- --autoplay; then
  echo "whole level: this build has no autoplayer (--autoplay); skipped"
  exit 0
fi
seeds=${*:-1 2 3 4 5}
# Longer than any run to the pad should take; a run that hits it says so.
limit=${WHOLE_LEVEL_LIMIT:-14400}
for seed in $seeds; do
  data=$(mktemp -d)
  start=$(date +%s.%N)
  "$app" --headless --autoplay --seed "$seed" --autoplay-limit "$limit" --data-dir "$data" \
    --report "$data/pacing.json" --stats-every 1 --stats-file "$data/stats.jsonl" 2>"$data/log.txt"
  status=$?
  end=$(date +%s.%N)
  python3 - "$data/stats.jsonl" "$start" "$end" "$seed" "$status" "$limit" <<'PY'
import json, sys
path, start, end, seed, status, limit = sys.argv[1:]
lines = [json.loads(l) for l in open(path) if l.strip()]
game = lines[-1]["frame"] / 60.0 if lines else 0.0
wall = float(end) - float(start)
peak = max((l["rss_kb"] for l in lines), default=-1)
note = " (time limit reached)" if game >= float(limit) - 1 else ""
print(f"whole level, seed {seed}: {game:.0f} s of play in {wall:.2f} s of wall time, "
      f"{game / wall:.0f}x real time, peak memory {peak / 1024:.1f} MB, exit {status}{note}")
PY
  rm -rf "$data"
done
