#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite for each preset given (default: "default").
#   scripts/test.sh                 the RelWithDebInfo build
#   scripts/test.sh default asan    both, one after the other
#   scripts/test.sh default -R Tween   extra arguments after the presets go to ctest
# The sanitizer pass (asan) brings the fuzz preset with it: the libFuzzer targets' fixed-length runs.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=()
while [ $# -gt 0 ] && [[ "$1" != -* ]]; do presets+=("$1"); shift; done
[ ${#presets[@]} -eq 0 ] && presets=(default)
if [[ " ${presets[*]} " == *" asan "* && " ${presets[*]} " != *" fuzz "* ]]; then presets+=(fuzz); fi
status=0
for preset in "${presets[@]}"; do
  echo "== $preset: build"
  bash scripts/build.sh "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" -j "${JOBS:-$(nproc)}" "$@" || status=1
done
exit $status
