#!/usr/bin/env bash
# The game in a browser. Sets up the toolchain and the wasm libraries (scripts/web_setup.sh), builds
# the `web` preset, stages the page in build/web/site, and then:
#   scripts/web.sh            serves it on 127.0.0.1 and prints the URL (PORT=8080 by default)
#   scripts/web.sh build      stops after staging
#   scripts/web.sh test       also runs the navigation tests under node, the headless dump check
#                             against the native build, and the browser tests in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-serve}

bash scripts/setup.sh
prefix=$(bash scripts/web_setup.sh | tail -1)
export THREADLINE_WEB_PREFIX=$prefix NODE_PATH=/usr/share/nodejs
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake --preset web -DTHREADLINE_WERROR="$werror" >/dev/null
cmake --build --preset web -j "${THREADLINE_WEB_JOBS:-6}"

# The build's files, then the site around them (web/tools/stage.mjs): under a versioned folder,
# with the page, manifest, icons, service worker and compressed copies.
files=build/web/site-files
site=build/web/site
rm -rf "$files" && mkdir -p "$files/recast/core" "$files/recast/wasm"
cp web/page.css web/page.js build/web/app/threadline.{js,wasm,data} engine/nav/web/nav_bridge.mjs "$files/"
modules=web/node_modules/@recast-navigation
cp "$modules/core/dist/index.mjs" "$files/recast/core/"
cp "$modules/wasm/dist/recast-navigation.wasm.js" "$modules/wasm/dist/recast-navigation.wasm.wasm" "$files/recast/wasm/"
node web/tools/stage.mjs "$files" web "$site"

case "$mode" in
  build) ;;
  serve) exec node web/serve.mjs "$site" "${PORT:-8080}" ;;
  test)
    status=0
    echo "== web: navigation tests (node)"
    ctest --preset web -j "${THREADLINE_WEB_JOBS:-6}" || status=1
    echo "== web: headless dump against the native build"
    bash web/tests/same_dump.sh || status=1
    echo "== web: the page's server"
    (cd web && node --test tests/serve_test.mjs) || status=1
    echo "== web: browser test (headless Chromium)"
    (cd web && node tests/browser_test.mjs "../$site" ../build/web/browser_figures.json) || status=1
    echo "== web: the page on phones: compressing hosts, screens, offline, storage (headless Chromium)"
    (cd web && node tests/phone_test.mjs "../$site" "../$files") || status=1
    exit $status
    ;;
  *) echo "usage: scripts/web.sh [serve|build|test]" >&2; exit 2 ;;
esac
