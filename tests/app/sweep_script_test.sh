#!/usr/bin/env bash
# scripts/sweep.sh, through GNU parallel on this machine as a host list names it and without one,
# gives the summary the one-command sweep gives, economy included.
#   sweep_script_test.sh PROGRAM REPO
set -euo pipefail
program=$1 repo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo ":" > hosts
echo '{"startMoney": 14, "prices": {"itemDesk": [2]}}' > economy.json
"$program" --autoplay --headless --seeds 1-3 --jobs 3 --autoplay-limit 40 --economy economy.json --report one.json >/dev/null
bash "$repo/scripts/sweep.sh" --seeds 1-3 --limit 40 --economy economy.json --program "$program" --jobs 2 \
  --out local.json >/dev/null 2>&1
bash "$repo/scripts/sweep.sh" --seeds 1-3 --limit 40 --economy economy.json --program "$program" \
  --sshloginfile hosts --keep kept --out hosts.json >/dev/null 2>&1
for summary in local hosts; do
  cmp one.json "$summary.json"
  cmp one.svg "$summary.svg"
done
# The kept reports merge again to the same summary.
"$program" --merge-reports again.json kept/seed2.json kept/seed3.json kept/seed1.json
cmp one.json again.json
grep -q '"startMoney": 14' one.json
echo "sweep.sh matches the one-command sweep"
