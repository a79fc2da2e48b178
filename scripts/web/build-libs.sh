#!/usr/bin/env bash
# build-libs.sh: builds SDL2, FreeType, SDL2_ttf, SDL2_image, the level
# maps' pugixml, nlohmann-json, zlib and libsodium, the numbers'
# double-conversion and the replay tool's libpng for the web (WebAssembly,
# with Debian's emscripten) from Debian's own source packages, as static
# Release libraries in one prefix, with each one's licence and Debian
# copyright file in share/licenses, and prints that prefix as the last line of
# standard output. Progress goes to standard error.
#
#   prefix=$(scripts/web/build-libs.sh | tail -1)
#
# The prefix is $STICKPUFF_CACHE/web-libs-<key> (the cache defaults to
# ~/.cache/stickpuff); the key is a short hash of the package versions, the
# compiler's version and this script's files, so a change to any of them builds
# anew and an existing prefix is used as it is. Everything is built under a
# temporary folder that is renamed into place only when every library has been
# installed: an interrupted or failed run leaves no half-made prefix, and the
# next run removes what it left.
#
# Environment:
#   STICKPUFF_CACHE        cache folder (default ~/.cache/stickpuff)
#   STICKPUFF_JOBS         parallel compile jobs (default 2: the machine is shared)
#   STICKPUFF_NO_SEED      when 1, SDL2's and libsodium's configure run every
#                          check themselves instead of taking the recorded
#                          answers (scripts/lib/configure-seed.sh)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${STICKPUFF_CACHE:-$HOME/.cache/stickpuff}
jobs=${STICKPUFF_JOBS:-2}
seed_file=$here/sdl2-configure-seed.cmake
sodium_seed=$here/libsodium-config.cache
# shellcheck source-path=SCRIPTDIR source=../lib/configure-seed.sh
source "$root/scripts/lib/configure-seed.sh"

# The libraries depend only on what goes into the key: flags from the caller's
# environment would change them unseen.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS EMCC_CFLAGS EMMAKEN_CFLAGS

say() { echo "build-libs: $*" >&2; }
die() {
  echo "build-libs: error: $*" >&2
  exit 1
}

[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "STICKPUFF_JOBS must be a positive number, not '$jobs'"

# shellcheck source-path=SCRIPTDIR source=env.sh
source "$here/env.sh" || die "the emscripten environment is not usable"
command -v emcmake >/dev/null || die "emcmake is missing (run scripts/web/install-packages.sh)"
command -v cmake >/dev/null || die "cmake is missing (run scripts/web/install-packages.sh)"
command -v flock >/dev/null || die "flock is missing (package util-linux)"
command -v autoreconf >/dev/null || die "autoreconf is missing (run scripts/web/install-packages.sh)"

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# --- sources -----------------------------------------------------------------
say "fetching Debian's sources into $cache/debian-src"
packages=(libsdl2 freetype libsdl2-ttf libsdl2-image pugixml nlohmann-json3 zlib libsodium double-conversion
  libpng1.6)
sources=$("$root/scripts/fetch-debian-sources.sh" "$cache" "${packages[@]}") ||
  die "could not fetch the Debian source packages (see the messages above)"
src_of() { awk -v p="$1" '$1 == p { print $3 }' <<<"$sources"; }
version_of() { awk -v p="$1" '$1 == p { print $2 }' <<<"$sources"; }
for p in "${packages[@]}"; do
  [ -d "$(src_of "$p")" ] || die "fetch-debian-sources.sh gave no folder for $p"
done

# --- key -----------------------------------------------------------------------
# sed, not head: head leaves before emcc has written everything, and emcc then
# fails on the broken pipe now and then, which pipefail makes this run's failure.
emcc_version=$(emcc --version 2>/dev/null | sed -n 1p) || die "emcc --version failed"
clang_version=$(emcc -v 2>&1 | grep -m1 'clang version' || true)
autotools_versions=$(dpkg-query -W -f='${Package} ${Version}\n' autoconf automake libtool) ||
  die "autoconf, automake and libtool are not all installed (run scripts/web/install-packages.sh)"
key=$({
  awk '{ print $1, $2 }' <<<"$sources"
  echo "$emcc_version"
  echo "$clang_version"
  echo "$autotools_versions"
  cat "${BASH_SOURCE[0]}" "$seed_file" "$sodium_seed" "$root/scripts/lib/configure-seed.sh"
} | sha256sum | cut -c1-12)
prefix=$cache/web-libs-$key

# One build per key at a time: a second run waits for the first and then uses
# its prefix.
exec 9>"$cache/.web-libs-$key.lock"
if ! flock -n 9; then
  say "another build of web-libs-$key is running; waiting for it"
  flock 9
fi

# Temporary folders of runs that died are stale when nobody holds their key's
# lock (a running build always holds it).
for stale in "$cache"/.web-libs-*.tmp.*; do
  [ -d "$stale" ] || continue
  stale_key=${stale##*/.web-libs-}
  stale_key=${stale_key%%.tmp.*}
  if [ "$stale_key" = "$key" ] || flock -n "$cache/.web-libs-$stale_key.lock" true; then
    say "removing a stale temporary folder: $stale"
    rm -rf "$stale"
  fi
done

if [ -f "$prefix/.complete" ]; then
  say "using the existing prefix $prefix"
  echo "$prefix"
  exit 0
fi
if [ -e "$prefix" ]; then
  # Only a rename creates the prefix, so this is not ours: refuse to guess.
  die "$prefix exists without its .complete mark; remove it and run again"
fi

work=$(mktemp -d "$cache/.web-libs-$key.tmp.XXXXXX")
step_pid=
cleanup() {
  # A step runs in a session of its own: stop all of it (make, emcc, clang)
  # before its folder goes.
  if [ -n "$step_pid" ]; then
    kill -TERM -- "-$step_pid" 2>/dev/null || true
    wait "$step_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Everything is installed with its final prefix under a staging root
# (DESTDIR), so paths written into the installed files (pkg-config files,
# sdl2-config) name the final place, and the staged tree is moved there at the end.
stage=$work/stage$prefix
log_dir=$work/logs
mkdir -p "$log_dir" "$stage"

started=$SECONDS
step() {
  # step NAME COMMAND...: runs one step with its output in a log, and on failure
  # shows the log's end and names the step.
  local name=$1
  shift
  local log=$log_dir/$name.log
  local t0=$SECONDS
  setsid "$@" >"$log" 2>&1 </dev/null &
  step_pid=$!
  local status=0
  wait "$step_pid" || status=$?
  step_pid=
  if ((status != 0)); then
    local kept=$cache/web-libs-$key.failed-$name.log
    cp "$log" "$kept"
    echo "----- last lines of the $name log -----" >&2
    tail -40 "$log" >&2
    echo "---------------------------------------" >&2
    die "$name failed (whole log: $kept)"
  fi
  say "$name done in $((SECONDS - t0)) s"
}

common=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_FIND_ROOT_PATH="$stage"
  -DCMAKE_CROSSCOMPILING_EMULATOR="$STICKPUFF_WEB_EMULATOR"
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)
build_and_install() {
  # build_and_install NAME: builds and stages one library
  step "$1-build" cmake --build "$work/build/$1" -j"$jobs"
  step "$1-install" env DESTDIR="$work/stage" cmake --install "$work/build/$1"
}

# --- SDL2 ----------------------------------------------------------------------
# POSIX threads stay off (SDL's own default for emscripten, stated here because
# it matters): with them SDL builds with -pthread, and a -pthread program needs
# SharedArrayBuffer, which a browser grants only to cross-origin isolated pages.
# The game needs no thread of its own: on the web SDL's audio callback runs on
# the main thread from the Web Audio API.
#
# SDL2's configure makes about 160 checks, each a full emcc link (about 5
# minutes in all): its answers come from sdl2-configure-seed.cmake when that
# was made with this compiler and SDL (scripts/lib/configure-seed.sh), and
# every build records its own in share/stickpuff-web/sdl2-configure-checks.cmake.
sdl_src=$(src_of libsdl2)
sdl_seed=()
sdl_upstream=$(version_of libsdl2)
sdl_upstream=${sdl_upstream#*:}
sdl_upstream=${sdl_upstream%%+*}
sdl_upstream=${sdl_upstream%-*}
seed_for="$emcc_version | $clang_version | SDL2 $sdl_upstream"
if seed_applies "$seed_file" "$seed_for"; then
  say "SDL2's configure takes its check results from ${seed_file#"$root"/}"
  sdl_seed=(-C "$seed_file")
else
  say "SDL2's configure runs all its checks (about 6 minutes)"
fi
say "configuring SDL2 $(version_of libsdl2)"
step sdl2-configure emcmake cmake "${sdl_seed[@]}" -S "$sdl_src" -B "$work/build/sdl2" "${common[@]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
mkdir -p "$stage/share/stickpuff-web"
cmake_checks "$work/build/sdl2/CMakeCache.txt" "$seed_for" >"$stage/share/stickpuff-web/sdl2-configure-checks.cmake" ||
  die "could not read SDL2's configure results"
say "building SDL2"
build_and_install sdl2

# --- zlib --------------------------------------------------------------------------
# Before FreeType, which inflates with it as Debian's FreeType does (FreeType's
# own copy of zlib would clash with it in one program). zlib's configure script
# makes the static libz.a alone (its CMake build always adds a shared library),
# outside the shared source folder. Not emscripten's zlib port: every platform
# links Debian's zlib.
say "configuring zlib $(version_of zlib)"
mkdir -p "$work/build/zlib"
step zlib-configure env -C "$work/build/zlib" CFLAGS=-O2 \
  emconfigure "$(src_of zlib)/configure" --static --prefix="$prefix" --libdir="$prefix/lib"
say "building zlib"
step zlib-build emmake make -C "$work/build/zlib" -j"$jobs" libz.a
step zlib-install emmake make -C "$work/build/zlib" install DESTDIR="$work/stage"

# --- FreeType -------------------------------------------------------------------
say "configuring FreeType $(version_of freetype)"
step freetype-configure emcmake cmake -S "$(src_of freetype)" -B "$work/build/freetype" "${common[@]}" \
  -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
say "building FreeType"
build_and_install freetype

# --- SDL2_ttf ------------------------------------------------------------------
say "configuring SDL2_ttf $(version_of libsdl2-ttf)"
step sdl2-ttf-configure emcmake cmake -S "$(src_of libsdl2-ttf)" -B "$work/build/sdl2-ttf" "${common[@]}" \
  -DSDL2_DIR="$stage/lib/cmake/SDL2" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
say "building SDL2_ttf"
build_and_install sdl2-ttf
# CMake's FindFreetype, through which SDL2_ttf's package finds FreeType, does
# not know that FreeType needs zlib: name it.
cat >>"$stage/lib/cmake/SDL2_ttf/SDL2_ttfConfig.cmake" <<'CMAKE'

# Added by stickpuff's scripts/web/build-libs.sh: FreeType inflates with zlib.
if(TARGET Freetype::Freetype)
  find_dependency(ZLIB)
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
CMAKE

# --- SDL2_image ------------------------------------------------------------------
# stb_image decodes PNG and SDL_image's bundled miniz encodes it, so no libpng or
# zlib is involved; "vendored" then means every dependency is inside SDL2_image,
# and its installed CMake package does not look for a PNG library.
image_formats=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
  image_formats+=("-DSDL2IMAGE_$f=OFF")
done
say "configuring SDL2_image $(version_of libsdl2-image)"
step sdl2-image-configure emcmake cmake -S "$(src_of libsdl2-image)" -B "$work/build/sdl2-image" "${common[@]}" \
  -DSDL2_DIR="$stage/lib/cmake/SDL2" \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON "${image_formats[@]}"
say "building SDL2_image"
build_and_install sdl2-image

# --- the libraries that read level maps ---------------------------------------------
say "configuring pugixml $(version_of pugixml)"
step pugixml-configure emcmake cmake -S "$(src_of pugixml)" -B "$work/build/pugixml" "${common[@]}" \
  -DPUGIXML_BUILD_TESTS=OFF
say "building pugixml"
build_and_install pugixml

# Header-only: the headers and the CMake package, laid out as Debian's
# nlohmann-json3-dev is. Its package version file is architecture-independent,
# so the 64-bit CMake that reads it accepts it for 32-bit WebAssembly.
say "configuring nlohmann-json $(version_of nlohmann-json3)"
step nlohmann-json-configure emcmake cmake -S "$(src_of nlohmann-json3)" -B "$work/build/nlohmann-json" \
  "${common[@]}" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
build_and_install nlohmann-json

# Debian's source carries no configure script: make one with autoreconf, as
# Debian's own build does, in a copy, since other builds share the source
# folder. It must be told it cross-compiles (it would run its test programs
# otherwise). No assembly (there is no x86 here), no stack protector
# (WebAssembly keeps return addresses out of reach of memory writes), no threads
# (see SDL2).
say "configuring libsodium $(version_of libsodium)"
cp -a "$(src_of libsodium)" "$work/build/libsodium"
rm -f "$work/build/libsodium/.complete"
step libsodium-autoreconf env -C "$work/build/libsodium" autoreconf -fi
# Its answers, too, come from a seed (libsodium-config.cache) when it fits.
sodium_for="$emcc_version | $clang_version | libsodium $(version_of libsodium)"
if seed_applies "$sodium_seed" "$sodium_for"; then
  say "libsodium's configure takes its answers from ${sodium_seed#"$root"/}"
  cp "$sodium_seed" "$work/build/libsodium/config.cache"
fi
step libsodium-configure env -C "$work/build/libsodium" CFLAGS=-O2 \
  emconfigure ./configure --cache-file=config.cache --host=wasm32-unknown-emscripten \
  --prefix="$prefix" --libdir="$prefix/lib" \
  --disable-shared --enable-static --disable-asm --disable-ssp --without-pthreads --disable-pie
autoconf_checks "$work/build/libsodium/config.cache" "$sodium_for" \
  >"$stage/share/stickpuff-web/libsodium-config.cache" || die "could not read libsodium's configure answers"
say "building libsodium"
step libsodium-build emmake make -C "$work/build/libsodium" -j"$jobs"
step libsodium-install emmake make -C "$work/build/libsodium" install DESTDIR="$work/stage"

# --- the numbers of traces and recordings, the replay tool's PNG frames -----------
say "configuring double-conversion $(version_of double-conversion)"
step double-conversion-configure emcmake cmake -S "$(src_of double-conversion)" \
  -B "$work/build/double-conversion" "${common[@]}" -DBUILD_TESTING=OFF
say "building double-conversion"
build_and_install double-conversion

# With the zlib above, as Debian's libpng has Debian's zlib. Only the library
# (its programs and tests would need a shared one), and none of the x86 code
# it would pick for emscripten's nominal processor.
say "configuring libpng $(version_of libpng1.6)"
step libpng-configure emcmake cmake -S "$(src_of libpng1.6)" -B "$work/build/libpng" "${common[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF
say "building libpng"
build_and_install libpng

# --- licences ----------------------------------------------------------------------------
# What the page links carries these licences, and the libraries carry code
# under further ones (stb_image and miniz inside SDL2_image, SDL2's borrowed
# parts, the helpers inside nlohmann-json): Debian's copyright file for each
# source lists every one of them. The web build's licenses.txt gathers them.
declare -A licence_dir=([libsdl2]=SDL2 [freetype]=freetype [libsdl2-ttf]=SDL2_ttf [libsdl2-image]=SDL2_image
  [pugixml]=pugixml [nlohmann-json3]=nlohmann-json [zlib]=zlib [libsodium]=libsodium
  [double-conversion]=double-conversion [libpng1.6]=libpng)
declare -A upstream_licence=([libsdl2]=LICENSE.txt [freetype]=LICENSE.TXT [libsdl2-ttf]=LICENSE.txt
  [libsdl2-image]=LICENSE.txt [pugixml]=LICENSE.md [nlohmann-json3]=LICENSE.MIT [zlib]=LICENSE
  [libsodium]=LICENSE [double-conversion]=LICENSE [libpng1.6]=LICENSE)
for p in "${packages[@]}"; do
  dir=$stage/share/licenses/${licence_dir[$p]}
  mkdir -p "$dir"
  for file in "${upstream_licence[$p]}" debian/copyright; do
    [ -f "$(src_of "$p")/$file" ] || die "the source of $p has no $file"
    cp "$(src_of "$p")/$file" "$dir/"
  done
done
# FreeType's licence asks for credit in a distribution's documentation.
cp "$(src_of freetype)/docs/FTL.TXT" "$stage/share/licenses/freetype/"

# --- check and move into place ---------------------------------------------------------
# What the builds found in the staged prefix (FreeType's zlib) is named by its
# staged path; name it by the final one.
grep -rlIZ -F "$stage" "$stage" | xargs -0 -r sed -i "s|$stage|$prefix|g"
for lib in libSDL2.a libfreetype.a libSDL2_ttf.a libSDL2_image.a libpugixml.a libz.a libsodium.a \
  libdouble-conversion.a libpng16.a; do
  [ -f "$stage/lib/$lib" ] || die "the build finished but $lib was not installed"
done
[ -f "$stage/include/nlohmann/json.hpp" ] || die "nlohmann-json installed no nlohmann/json.hpp"
if grep -rlIF "$work" "$stage" >&2; then
  die "the files above name the temporary folder $work"
fi
{
  echo "key $key"
  echo "$emcc_version"
  echo "$clang_version"
  awk '{ print $1, $2 }' <<<"$sources"
} >"$stage/versions.txt"
touch "$stage/.complete"
mv -T "$stage" "$prefix" || die "could not move the built libraries to $prefix"
rm -f "$cache/web-libs-$key".failed-*.log
say "built $prefix in $((SECONDS - started)) s"
echo "$prefix"
