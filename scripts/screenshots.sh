#!/usr/bin/env bash
# Remakes the shop's screenshots in docs/images/ (540 x 960): five stages of one shop, each from a
# fresh data folder. "empty" and "first_sale" are played from a fresh start; the others restore a
# save record (scripts/screenshots/NAME.json, written as the last run's persistent/normal0.json)
# and walk to where the stage shows best. Needs the default build (scripts/build.sh default).
#   scripts/screenshots.sh            all five
#   scripts/screenshots.sh half       one stage
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/default/app/threadline
[ -x "$game" ] || { echo "screenshots: build the default preset first (scripts/build.sh default)" >&2; exit 1; }
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(empty first_sale first_worker half finished)
number() {
  case "$1" in
    empty) echo 1 ;; first_sale) echo 2 ;; first_worker) echo 3 ;; half) echo 4 ;; finished) echo 5 ;;
    *) echo "screenshots: no stage '$1'" >&2; exit 2 ;;
  esac
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for stage in "${stages[@]}"; do
  n=$(number "$stage")
  data="$work/$stage"
  mkdir -p "$data/persistent"
  [ -f "scripts/screenshots/$stage.json" ] && cp "scripts/screenshots/$stage.json" "$data/persistent/normal0.json"
  out="docs/images/shop_${n}_${stage}.png"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$game" --window 540x960 --data-dir "$data" --script "scripts/screenshots/$stage.txt" --screenshot "$out"
  echo "screenshots: $out"
done
