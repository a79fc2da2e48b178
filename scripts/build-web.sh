#!/usr/bin/env bash
# build-web.sh: builds the game for the web from a fresh checkout and writes
#   dist/web/         index.html, stickpuff.js, stickpuff.wasm, icon.png: the page,
#                     nothing fetched from anywhere else (scripts/serve-web.sh serves it),
#                     and licenses.txt, which the page links to; the shipped
#                     levels are inside stickpuff.wasm; manifest.webmanifest,
#                     icon-192.png and icon-512.png for installing it, and
#                     service-worker.js, which keeps it all for playing offline
#   dist/web-tools/   stickpuff-replay.js and .wasm: the replay tool for node,
#                     `node dist/web-tools/stickpuff-replay.js --trace < script`,
#                     the same licenses.txt, and levels/ for its --level
#
#   scripts/build-web.sh [--werror] [--host-tools FILE]
#
# It installs the Debian packages it needs, builds SDL2, FreeType, SDL2_ttf,
# SDL2_image, pugixml, nlohmann-json, zlib and libsodium for WebAssembly once
# into a cache keyed by their versions
# (scripts/web/build-libs.sh; ~/.cache/stickpuff or $STICKPUFF_CACHE), builds
# the build-time generators for this machine (build/web-host-tools), then the
# game with Debian's emscripten (build/web). --werror turns warnings into
# errors, as the test command does; the build folder keeps that setting for
# later runs without the option. --host-tools takes the generators from a
# native build that has them (its stickpuff-host-tools.cmake, as the test
# command passes its release build's) instead of building them again.
# STICKPUFF_JOBS (default 2) sets the jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${STICKPUFF_JOBS:-2}
werror=()
host_tools_file=
while (($#)); do
  case $1 in
    --werror) werror=(-DSTICKPUFF_WERROR=ON); shift ;;
    --host-tools) host_tools_file=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--werror] [--host-tools FILE]" >&2; exit 2 ;;
  esac
done
say() { echo "build-web: $*" >&2; }

"$root/scripts/web/install-packages.sh"
# shellcheck source=web/env.sh
source "$root/scripts/web/env.sh"

say "the libraries"
prefix=$("$root/scripts/web/build-libs.sh" | tail -1)
[ -f "$prefix/.complete" ] || { say "build-libs.sh gave no finished prefix ($prefix)"; exit 1; }

if [ -z "$host_tools_file" ]; then
  say "the build-time generators, for this machine"
  host_tools=$root/build/web-host-tools
  cmake -S "$root/tools" -B "$host_tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$host_tools" -j"$jobs" >/dev/null
  host_tools_file=$host_tools/stickpuff-host-tools.cmake
fi

say "the game and the replay tool, for WebAssembly"
build=$root/build/web
# What the last configure found in another prefix (a library's path) would
# outlive it in CMake's cache: a new prefix configures afresh.
fresh=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "STICKPUFF_WEB_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
  say "a new library prefix: configuring build/web afresh"
  fresh=(--fresh)
fi
# The packages are named one by one: emscripten's sysroot holds an SDL2
# package of its own, which means its SDL port that downloads from the internet.
emcmake cmake "${fresh[@]}" -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2_ttf_DIR="$prefix/lib/cmake/SDL2_ttf" \
  -DSDL2_image_DIR="$prefix/lib/cmake/SDL2_image" -DSTICKPUFF_WEB_PREFIX="$prefix" \
  -DSTICKPUFF_HOST_TOOLS="$host_tools_file" \
  -DSTICKPUFF_TESTS=OFF -DSTICKPUFF_BENCH=OFF "${werror[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$STICKPUFF_WEB_EMULATOR" >/dev/null
# stickpuff-hud-text is for the tests; stickpuff-compose-time, which only
# scripts/measure-web.sh runs, is built there.
cmake --build "$build" -j"$jobs" --target stickpuff stickpuff_page stickpuff-replay stickpuff-hud-text

# dist/ is filled beside and swapped in whole, so it never holds half a build.
dist=$root/dist
mkdir -p "$dist"
staging=$(mktemp -d "$dist/.build-web.XXXXXX")
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/web" "$staging/web-tools"
cp "$build"/web/{index.html,stickpuff.js,stickpuff.wasm,icon.png,licenses.txt} "$staging/web/"
cp "$build"/web/{manifest.webmanifest,icon-192.png,icon-512.png,service-worker.js} "$staging/web/"
cp "$build"/stickpuff-replay.{js,wasm} "$build/web/licenses.txt" "$staging/web-tools/"
cp -R "$build/levels" "$staging/web-tools/levels"
for part in web web-tools; do
  rm -rf "$dist/$part.old"
  [ ! -e "$dist/$part" ] || mv "$dist/$part" "$dist/$part.old"
  mv "$staging/$part" "$dist/$part"
  rm -rf "$dist/$part.old"
done
say "wrote $dist/web and $dist/web-tools"
