#!/usr/bin/env bash
# Builds one CMake preset (default: "default"). Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/setup.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake --preset "$preset" -DTHREADLINE_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
