#!/usr/bin/env bash
# Builds one CMake preset (default: "default"). Installs missing packages first.
# JOBS=N caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/setup.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake --preset "$preset" -DTHREADLINE_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
