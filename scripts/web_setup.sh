#!/usr/bin/env bash
# Installs what the browser build needs: Debian's emscripten, chromium and terser (the stager
# minifies the page's scripts with it), the npm test driver, and SDL2 and Bullet built for wasm
# from Debian's own source packages. The built libraries live in a cache outside the checkout,
# keyed by the source package and emscripten versions and the recipe below, so only the first run
# on a machine pays for them (SDL2's configure alone runs emcc for a minute or two).
# Prints the prefix of the wasm libraries on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${THREADLINE_WEB_CACHE:-/var/cache/threadline-web}
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten chromium dpkg-dev gzip python3-fonttools caddy node-terser)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# apt-get source needs deb-src lines; mirror the machine's own deb entries.
src_list=/etc/apt/sources.list.d/threadline-src.sources
need_update=0
if [ ! -f "$src_list" ]; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$src_list" ] && continue
    # Only Debian's own archives carry the source packages we want.
    awk 'BEGIN{RS=""; ORS="\n\n"} /deb\.debian\.org/ && /Types: *deb/ {sub(/Types: *deb/, "Types: deb-src"); print}' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*deb\.debian\.org' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      awk '{print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: main\n"}' >>"$tmp" || true
  fi
  "${sudo_cmd[@]}" install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "web setup: apt-get update" >&2
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web setup: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

export NODE_PATH=/usr/share/nodejs
emver=$(dpkg-query -W -f='${Version}' emscripten)
src_version() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1; }
sdl_ver=$(src_version libsdl2)
bullet_ver=$(src_version bullet)
# How both libraries are built, for size (a phone downloads them): -Oz and link-time optimised with
# the game. SDL goes without what the game never asks of it: its software blitters and RLE
# (SDL_LEAN_AND_MEAN; the game draws with GL only), the 2D renderer, the dummy and offscreen video
# drivers, the disk and dummy audio drivers, power status. The recipe is part of the cache key, so
# changing it builds them again.
wasm_flags="-Oz -DNDEBUG -flto"
sdl_off=(SDL_RENDER SDL_DUMMYVIDEO SDL_OFFSCREEN SDL_DISKAUDIO SDL_DUMMYAUDIO SDL_POWER)
recipe=$(echo "$wasm_flags | -DSDL_LEAN_AND_MEAN=1 ${sdl_off[*]}" | sha256sum | cut -c1-8)
key=$(echo "em${emver}-sdl${sdl_ver}-bullet${bullet_ver}-${recipe}" | tr -c 'A-Za-z0-9.\n-' '_')
prefix="$cache/$key"
"${sudo_cmd[@]}" mkdir -p "$cache"
"${sudo_cmd[@]}" chown "$(id -u):$(id -g)" "$cache"

fetch_source() { # package version -> unpacked source dir on stdout
  local work="$cache/src/$1-$2"
  if [ ! -f "$work/.unpacked" ]; then
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --download-only -qq "$1=$2" >&2 && dpkg-source -x ./*.dsc src >&2)
    touch "$work/.unpacked"
  fi
  echo "$work/src"
}

jobs=${THREADLINE_WEB_JOBS:-6}
if [ ! -f "$prefix/.bullet-done" ]; then
  echo "web setup: building Bullet $bullet_ver for wasm" >&2
  src=$(fetch_source bullet "$bullet_ver")
  build="$cache/build-bullet-$key"
  rm -rf "$build"
  off=(BUILD_BULLET2_DEMOS BUILD_CPU_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS BUILD_BULLET3
       BUILD_PYBULLET BUILD_ENET BUILD_CLSOCKET USE_GLUT INSTALL_EXTRA_LIBS BUILD_SHARED_LIBS
       USE_DOUBLE_PRECISION USE_GRAPHICAL_BENCHMARK)
  flags=()
  for o in "${off[@]}"; do flags+=("-D$o=OFF"); done
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="$wasm_flags" \
    -DCMAKE_C_FLAGS_MINSIZEREL="$wasm_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DINSTALL_LIBS=ON "${flags[@]}" >/dev/null ||
    { echo "web setup: Bullet configure failed" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
  rm -rf "$build"
  touch "$prefix/.bullet-done"
fi
if [ ! -f "$prefix/.sdl2-done" ]; then
  echo "web setup: building SDL2 $sdl_ver for wasm (the configure step takes minutes)" >&2
  src=$(fetch_source libsdl2 "$sdl_ver")
  build="$cache/build-sdl2-$key"
  rm -rf "$build"
  flags=()
  for o in "${sdl_off[@]}"; do flags+=("-D$o=OFF"); done
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS_MINSIZEREL="$wasm_flags -DSDL_LEAN_AND_MEAN=1" "${flags[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null ||
    { echo "web setup: SDL2 configure failed" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
  rm -rf "$build"
  touch "$prefix/.sdl2-done"
fi
echo "$prefix"
