#!/usr/bin/env bash
# Remakes the shop's screenshots in docs/images/ (540 x 960, "landscape" 960 x 540): stages of one
# shop, each from a fresh data folder. "empty" and "first_sale" are played from a fresh start; the
# others restore a save record (scripts/screenshots/NAME.json, written as the last run's
# persistent/normal0.json, and NAME.prefs.json as its store where there is one) and walk to where the stage shows best. Needs the default build
# (scripts/build.sh default).
#   scripts/screenshots.sh            all of them
#   scripts/screenshots.sh half       one stage
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/default/app/threadline
[ -x "$game" ] || { echo "screenshots: build the default preset first (scripts/build.sh default)" >&2; exit 1; }
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(empty first_sale first_worker half finished restart landscape thief)
number() {
  case "$1" in
    empty) echo 1 ;; first_sale) echo 2 ;; first_worker) echo 3 ;; half) echo 4 ;; finished) echo 5 ;;
    restart) echo 6 ;; landscape) echo 7 ;; thief) echo 8 ;;
    *) echo "screenshots: no stage '$1'" >&2; exit 2 ;;
  esac
}
window() { [ "$1" = landscape ] && echo 960x540 || echo 540x960; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for stage in "${stages[@]}"; do
  n=$(number "$stage")
  data="$work/$stage"
  mkdir -p "$data/persistent"
  [ -f "scripts/screenshots/$stage.json" ] && cp "scripts/screenshots/$stage.json" "$data/persistent/normal0.json"
  # A player coming back has a store too: the wallet, and the start money long since taken.
  [ -f "scripts/screenshots/$stage.prefs.json" ] && cp "scripts/screenshots/$stage.prefs.json" "$data/prefs.json"
  out="docs/images/shop_${n}_${stage}.png"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$game" --window "$(window "$stage")" --dev --data-dir "$data" --script "scripts/screenshots/$stage.txt" --screenshot "$out"
  echo "screenshots: $out"
done
