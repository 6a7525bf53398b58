#!/usr/bin/env bash
# The finished shop (every pad but the next-level one paid) played headless for SECONDS (120) of
# game time by the desktop build and by the browser build under node, ROUNDS (5) times each,
# interleaved so both see the same load. Prints each run's microseconds per 60 Hz frame (a run of
# one frame, the start-up with the navmesh build, taken off), the medians and their ratio, and how
# many values of the two builds' dumps at the end differ.
#   bench/nav/web_against_native.sh [SECONDS] [ROUNDS]
# Needs build/release (scripts/build.sh release) and build/web (scripts/web.sh build); NATIVE and
# WASM name other builds' programs (an older checkout's, say).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-120}
rounds=${2:-5}
native=${NATIVE:-build/release/app/threadline}
wasm=${WASM:-build/web/app/threadline_node.js}
record=build/release/bench/bench_finished_record
for f in "$native" "$wasm" "$record"; do
  [ -e "$f" ] || { echo "web_against_native: $f is missing (build the release and web presets)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME FRAMES: prints the run's wall time in nanoseconds; the dump goes to $work/NAME.json.
run() {
  local name=$1 frames=$2 data="$work/data-$1"
  rm -rf "$data"
  level=$("$record" "$data")
  local start end
  start=$(date +%s%N)
  if [ "${name%%-*}" = native ]; then
    "$native" --headless --level "$level" --data-dir "$data" --frames "$frames" --dump "$work/$name.json" >/dev/null
  else
    node --no-experimental-fetch "$wasm" --headless --level "$level" --data-dir "$data" --frames "$frames" \
      --dump "$work/$name.json" >/dev/null
  fi
  end=$(date +%s%N)
  echo $((end - start))
}

frames=$((seconds * 60))
native_us=()
wasm_us=()
for ((i = 1; i <= rounds; ++i)); do
  n0=$(run native-1 1)
  n=$(run native "$frames")
  w0=$(run wasm-1 1)
  w=$(run wasm "$frames")
  nu=$(((n - n0) / (frames - 1) / 1000))
  wu=$(((w - w0) / (frames - 1) / 1000))
  native_us+=("$nu")
  wasm_us+=("$wu")
  echo "round $i: native $nu us/frame, wasm $wu us/frame (start-up ${n0:0:-6} / ${w0:0:-6} ms)"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
mn=$(median "${native_us[@]}")
mw=$(median "${wasm_us[@]}")
echo "median: native $mn us/frame, wasm $mw us/frame, wasm/native $(awk -v a="$mw" -v b="$mn" 'BEGIN {printf "%.2f", a / b}')x"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
differ=$(diff <(tr ',' '\n' <"$work/native.json") <(tr ',' '\n' <"$work/wasm.json") | grep -c '^<' || true)
echo "after $seconds s the dumps differ in $differ values"
