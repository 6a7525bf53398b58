#!/usr/bin/env bash
# Autoplays a range of seeds through GNU parallel, on this machine or on many, then merges the
# runs' reports into one summary (and its picture beside it).
#
#   scripts/sweep.sh --seeds 1-32 --out sweep.json                     # this machine, one job a core
#   scripts/sweep.sh --seeds 1-32 --jobs 4 --economy cheap.json --out cheap.json
#   scripts/sweep.sh --seeds 1-1000 --sshloginfile hosts --out big.json  # the machines in hosts
#
# Options: --seeds A-B (default 1-8), --out FILE (required), --economy FILE, --limit GAME_SECONDS,
# --level NAME, --jobs N (per machine; default: its cores), --sshloginfile FILE (GNU parallel's
# host list; ":" is this machine), --program PATH (default: build/release, else build/default),
# --keep DIR (keep the runs' reports there).
# Each machine of the host list needs the program at the same path; the economy file is copied
# to each, and each run's report is brought back.
set -euo pipefail
caller=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$caller/$1" ;; esac; }

seeds=1-8 out= economy= limit= level= jobs= hosts= program= keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --economy) economy=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --level) level=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --sshloginfile) hosts=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "sweep.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || { echo "sweep.sh: give --out FILE for the summary" >&2; exit 2; }
[[ "$seeds" =~ ^([0-9]+)-([0-9]+)$ ]] || { echo "sweep.sh: --seeds needs a range such as 1-32, not '$seeds'" >&2; exit 2; }
first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
command -v parallel >/dev/null || { echo "sweep.sh: GNU parallel is missing; run scripts/setup.sh" >&2; exit 1; }
if [ -z "$program" ]; then
  for p in build/release/app/threadline build/default/app/threadline; do
    [ -x "$repo/$p" ] && { program=$repo/$p; break; }
  done
else
  program=$(absolute "$program")
fi
[ -x "${program:-}" ] || { echo "sweep.sh: no threadline built; run scripts/build.sh release or give --program" >&2; exit 1; }
out=$(absolute "$out")
[ -n "$keep" ] && keep=$(absolute "$keep")

runs=$(mktemp -d "${TMPDIR:-/tmp}/threadline-sweep.XXXXXX")
trap 'rm -rf "$runs"' EXIT
args=(--autoplay --headless)
[ -n "$limit" ] && args+=(--autoplay-limit "$limit")
[ -n "$level" ] && args+=(--level "$level")
options=(--halt now,fail=1)
[ -n "$jobs" ] && options+=(--jobs "$jobs")
if [ -n "$economy" ]; then
  # One copy every run reads, at the same path on every machine.
  cp "$(absolute "$economy")" "$runs/economy.json"
  args+=(--economy "$runs/economy.json")
  [ -n "$hosts" ] && options+=(--basefile "$runs/economy.json")
fi
[ -n "$hosts" ] && options+=(--sshloginfile "$(absolute "$hosts")" --cleanup)

# Each run writes its report in a folder of its own wherever it runs and prints it; parallel keeps
# what a run printed under out/1/<seed>/ here; its line of progress (stderr) is shown at the end.
job="d=\$(mktemp -d) && $(printf '%q ' "$program" "${args[@]}") --seed {} --report \$d/r.json >&2 && cat \$d/r.json"
job+="; s=\$?; rm -rf \$d; exit \$s"
seq "$first" "$last" | parallel "${options[@]}" --results "$runs/out" "$job" >/dev/null
reports=()
for seed in $(seq "$first" "$last"); do
  cat "$runs/out/1/$seed/stderr"
  mv "$runs/out/1/$seed/stdout" "$runs/seed$seed.json"
  reports+=("$runs/seed$seed.json")
done
"$program" --merge-reports "$out" "${reports[@]}"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "${reports[@]}" "$keep"
fi
