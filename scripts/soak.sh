#!/usr/bin/env bash
# The soak run: hours of play headless in the sanitizer build, level replays included. The app
# prints object, tween-pool, sequence, delayed-call and memory counts at intervals
# (--stats-every); bench/soak/verdict.py prints them as a table and says whether they stay flat
# from replay to replay. LeakSanitizer checks the exit.
#   scripts/soak.sh [GAME_SECONDS (32400)] [STATS_EVERY_SECONDS (300)]
# SOAK_SEED picks the autoplayer's seed (default 1). SOAK_REPLAYS (default 3) is how often it
# plays the level again after paying its next-level pad; a level takes it about 2.8 hours of play,
# so the default 9 hours hold 3 loads after the first. SOAK_PRESET=default runs the release build
# instead (much faster; its memory figures without the sanitizer's quarantine). The stats lines,
# the log and the pacing report stay in build/soak/ (build/soak/default/ for the release build).
#
# SOAK_MODE=scripted plays no level but restores the test level "UnlockLevel1" with every pad
# paid but the next-level one, lets the staff work the finished shop for half the time, walks
# onto that pad by script (one replay) and leaves the fresh shop standing for the rest.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-32400}
every=${2:-300}
seed=${SOAK_SEED:-1}
replays=${SOAK_REPLAYS:-3}
preset=${SOAK_PRESET:-asan}
mode=${SOAK_MODE:-autoplay}

JOBS=${JOBS:-5} bash scripts/build.sh "$preset" >/dev/null || exit 1
app=build/$preset/app/threadline
out=build/soak
[ "$preset" = asan ] || out=build/soak/$preset
mkdir -p "$out"
stats="$out/stats.jsonl"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

if [ "$mode" = autoplay ]; then
  echo "soak: $preset build, autoplayer, seed $seed, up to $replays replay(s) in $seconds s of play"
  run=(--autoplay --seed "$seed" --autoplay-replays "$replays" --autoplay-limit "$seconds" --seconds "$seconds"
       --report "$out/pacing.json")
else
  echo "soak: $preset build, restored finished shop, one scripted replay, $seconds s of play"
  mkdir -p "$data/persistent"
  python3 - "$data" <<'PY'
import json, sys
data = sys.argv[1]
paid = {"coin": 10, "cusNum": 6, "deskCoin": [0, 0], "itemUnlock": 9.0, "thiefNum": 0,
        "cashierDesk": [0] * 2, "itemDesk": [0] * 9, "spawner": [0] * 12, "makerDesk": [0] * 7,
        "playerLevel": [0] * 2, "worker": [0] * 4, "workerLevel1": [0] * 6, "workerLevel3": [0] * 6,
        "nextLevel": 1200}
json.dump(paid, open(f"{data}/persistent/normal0.json", "w"), indent=4)
json.dump({"Coin": 5000, "Level": 1}, open(f"{data}/prefs.json", "w"), indent=4)
PY
  { echo "frames $((seconds * 60 / 2))"; cat bench/soak/next_level_walk.txt; } >"$data/script.txt"
  run=(--level UnlockLevel1 --script "$data/script.txt" --seconds "$seconds")
fi

start=$(date +%s)
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$app" --headless --data-dir "$data" \
  --stats-every "$every" --stats-file "$stats" "${run[@]}" 2>"$out/log.txt"
status=$?
wall=$(( $(date +%s) - start ))
echo "soak: exit status $status after $wall s of wall time, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end (log: $out/log.txt)"
grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error" "$out/log.txt" | head -5

python3 bench/soak/verdict.py "$stats"
verdict=$?
[ $status -eq 0 ] && [ $verdict -eq 0 ]
