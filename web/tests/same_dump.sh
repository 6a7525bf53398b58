#!/usr/bin/env bash
# The scripted headless runs of the scenario tests under node (the wasm build) and natively give
# byte-identical dumps, stores and shop records. Needs build/default and build/web.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=build/default/app/threadline
wasm=build/web/app/threadline_node.js
[ -x "$native" ] || { echo "same_dump: build the default preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
# Scripts written for another level than the first, run as their scenario tests run them.
level_of() {
  case "$1" in
    pay_first_pad) echo --level UnlockLevel1 ;;
    sale_road) echo --level SaleTestLevel ;;
    walk_right | walk_touch_right | walk_chain) echo --level ProductionTestLevel ;;
  esac
}
for script in tests/scenario/scripts/*.txt; do
  name=$(basename "$script" .txt)
  read -r -a level <<<"$(level_of "$name")"
  mkdir -p "$work/native-$name" "$work/wasm-$name"
  "$native" --headless "${level[@]}" --data-dir "$work/native-$name" --script "$script" \
    --dump "$work/$name.native.json"
  node --no-experimental-fetch "$wasm" --headless "${level[@]}" --data-dir "$work/wasm-$name" --script "$script" \
    --dump "$work/$name.wasm.json"
  if cmp -s "$work/$name.native.json" "$work/$name.wasm.json" &&
     cmp -s "$work/native-$name/prefs.json" "$work/wasm-$name/prefs.json" &&
     cmp -s "$work/native-$name/persistent/normal0.json" "$work/wasm-$name/persistent/normal0.json"; then
    echo "same dump: $name"
    passed=$((passed + 1))
  else
    echo "DIFFERENT dump: $name" >&2
    diff <(tr ',' '\n' <"$work/$name.native.json") <(tr ',' '\n' <"$work/$name.wasm.json") | head -20 >&2 || true
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
