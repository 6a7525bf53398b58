#!/usr/bin/env bash
# The soak run: hours of headless play, level replays included. The app prints object,
# tween-pool, sequence, delayed-call and memory counts at intervals (--stats-every);
# bench/soak/verdict.py prints them as a table and says whether they stay flat from replay to
# replay.
#   scripts/soak.sh [GAME_SECONDS (10800)] [STATS_EVERY_SECONDS (300)]
# Two passes of the autoplayer from a fresh record (a level takes it about 2.8 hours of play):
#  1. the sanitizer build for GAME_SECONDS (by default the first level and one replay, about 22
#     minutes of wall time here): AddressSanitizer and UBSan while levels are replaced under the
#     player, LeakSanitizer at the exit. Its verdict counts only if it says "growing".
#  2. the release build for SOAK_RELEASE_SECONDS (32400: 3 loads after the first, about 5
#     minutes): the replay-to-replay verdict; the counts are the game's own in either build, and
#     the memory is free of the sanitizer's quarantine.
# SOAK_PASSES="asan default" picks the passes (SOAK_PASSES=asan with GAME_SECONDS=32400 is the
# whole soak in the sanitizer build, about 75 minutes). SOAK_SEED picks the seed (1), SOAK_REPLAYS
# how often at most the autoplayer plays the level again after paying its next-level pad (3).
# The stats lines, logs and pacing reports stay in build/soak/ and build/soak/default/.
#
# SOAK_MODE=scripted plays no level but restores the test level "UnlockLevel1" with every pad
# paid but the next-level one, lets the staff work the finished shop for half the time, walks
# onto that pad by script (one replay) and leaves the fresh shop standing for the rest.
set -uo pipefail
cd "$(dirname "$0")/.."
asan_seconds=${1:-10800}
every=${2:-300}
release_seconds=${SOAK_RELEASE_SECONDS:-32400}
seed=${SOAK_SEED:-1}
replays=${SOAK_REPLAYS:-3}
passes=${SOAK_PASSES:-asan default}
mode=${SOAK_MODE:-autoplay}
data=""
trap '[ -n "$data" ] && rm -rf "$data"' EXIT

# One pass: PRESET SECONDS. Status 0 when the run exited cleanly and the verdict allows it.
soak_pass() {
  local preset=$1 seconds=$2 out=build/soak
  [ "$preset" = asan ] || out=build/soak/$preset
  JOBS=${JOBS:-5} bash scripts/build.sh "$preset" >/dev/null || return 1
  local app=build/$preset/app/threadline stats="$out/stats.jsonl" run
  mkdir -p "$out"
  rm -f "$stats"
  data=$(mktemp -d)
  if [ "$mode" = autoplay ]; then
    echo "soak: $preset build, autoplayer, seed $seed, up to $replays replay(s) in $seconds s of play"
    run=(--autoplay --seed "$seed" --autoplay-replays "$replays" --autoplay-limit "$seconds" --report "$out/pacing.json")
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

  local start
  start=$(date +%s)
  echo "soak: load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$app" --headless --data-dir "$data" \
    --stats-every "$every" --stats-file "$stats" "${run[@]}" 2>"$out/log.txt"
  local status=$?
  rm -rf "$data"
  data=""
  echo "soak: exit status $status after $(( $(date +%s) - start )) s of wall time, load average" \
    "$(cut -d' ' -f1-3 /proc/loadavg) at the end (log: $out/log.txt)"
  local errors="ERROR: (AddressSanitizer|LeakSanitizer)|runtime error"
  if grep -qE "$errors" "$out/log.txt"; then
    grep -E "$errors" "$out/log.txt" | head -5
    status=1
  fi
  python3 bench/soak/verdict.py "$stats"
  local verdict=$?
  # The sanitizer pass may be too short to judge; growth fails it all the same.
  [ "$preset" = asan ] && [ $verdict -eq 2 ] && [ "$passes" != asan ] && verdict=0
  [ $status -eq 0 ] && [ $verdict -eq 0 ]
}

failed=0
for preset in $passes; do
  seconds=$release_seconds
  [ "$preset" = asan ] && seconds=$asan_seconds
  soak_pass "$preset" "$seconds" || failed=1
done
exit $failed
