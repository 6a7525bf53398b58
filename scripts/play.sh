#!/usr/bin/env bash
# Sets up, builds and plays Threadline. Arguments go to the game, e.g.
#   scripts/play.sh                      the game in a window
#   scripts/play.sh --headless --seconds 5 --dump /tmp/scene.json
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >/dev/null
exec build/default/app/threadline "$@"
