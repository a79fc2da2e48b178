#!/usr/bin/env bash
# build-libs.sh [--benchmark] [CACHE]
#
# Builds the libraries the game and its tests link, static, for 64-bit Windows
# (x86_64-w64-mingw32): SDL2, FreeType, SDL2_ttf, SDL2_image (stb backend, PNG
# load and save only), the level maps' pugixml, nlohmann-json, zlib and
# libsodium, the numbers' double-conversion and the replay tool's libpng from
# Debian's own source packages, the settings file's inih from Debian 13's
# (Debian 12's own source is no longer served), and GoogleTest (without
# GoogleMock, which no test uses) from /usr/src/googletest. All go into one
# prefix,
#   CACHE/windows-libs-<key>
# where <key> is a short hash of the source versions, the compiler version,
# the toolchain file and this script: changing any of them builds a new
# prefix, and an unchanged one is reused at once.
#
# With --benchmark it builds Google Benchmark alone, from Debian's source, into
# a prefix of its own, CACHE/windows-benchmark-<key>: only the frame benchmark
# links it, and it takes as long to build as SDL2, so a build without the
# benchmarks (the test command's) does without it.
#
# The prefix path is the last line on stdout; progress goes to stderr:
#   prefix=$(scripts/windows/build-libs.sh)
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSTICKPUFF_WINDOWS_PREFIX="$prefix" ...
#   bench=$(scripts/windows/build-libs.sh --benchmark)   # and add it to CMAKE_PREFIX_PATH
#
# CACHE defaults to ${STICKPUFF_CACHE:-$HOME/.cache/stickpuff};
# STICKPUFF_JOBS sets the build parallelism (default 2). SDL2's and
# libsodium's configure take their answers from the seeds beside this script
# (sdl2-configure-seed.cmake, libsodium-config.cache) when those were made with
# this compiler and these versions; STICKPUFF_NO_SEED=1 makes them ask for
# themselves (scripts/lib/configure-seed.sh).
#
# Everything is built in a temporary folder that is renamed into place only
# when every library has built and installed, so a failed or interrupted run
# never leaves a prefix that looks ready. Concurrent runs wait for each other.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
self=$here/$(basename "${BASH_SOURCE[0]}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mode=libs
if [ "${1:-}" = --benchmark ]; then
  mode=benchmark
  shift
fi
cache=${1:-${STICKPUFF_CACHE:-$HOME/.cache/stickpuff}}
jobs=${STICKPUFF_JOBS:-2}
gtest_src=/usr/src/googletest
sdl_seed=$here/sdl2-configure-seed.cmake
sodium_seed=$here/libsodium-config.cache
# shellcheck source=../lib/configure-seed.sh
source "$root/scripts/lib/configure-seed.sh"

log() { echo "build-libs: $*" >&2; }
die() {
  log "$*"
  exit 1
}

for tool in cmake make x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix \
  x86_64-w64-mingw32-ar x86_64-w64-mingw32-ranlib autoreconf libtoolize dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null ||
    die "$tool is missing (run scripts/windows/install-packages.sh)"
done
[ -f "$gtest_src/CMakeLists.txt" ] ||
  die "GoogleTest's sources are missing from $gtest_src (install the package googletest)"
[ -f "$toolchain" ] || die "the toolchain file $toolchain is missing"

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
# Flags meant for host builds must not reach the cross compiler; they are not
# part of the key either.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

if [ "$mode" = benchmark ]; then
  packages=(benchmark)
  cmake_packages=(benchmark)
else
  packages=(libsdl2 freetype libsdl2-ttf libsdl2-image pugixml nlohmann-json3 zlib libsodium
    double-conversion libpng1.6 libinih/trixie)
  cmake_packages=(libsdl2 freetype libsdl2-ttf libsdl2-image pugixml nlohmann-json3 double-conversion libpng1.6)
fi
if ! sources=$("$root/scripts/fetch-debian-sources.sh" "$cache" "${packages[@]}"); then
  die "fetching the Debian sources of ${packages[*]} failed"
fi
declare -A src
while read -r package _ dir; do
  src[$package]=$dir
done <<<"$sources"
for package in "${cmake_packages[@]}"; do
  [ -f "${src[$package]:-}/CMakeLists.txt" ] ||
    die "the source of $package has no CMakeLists.txt (${src[$package]:-not fetched})"
done
if [ "$mode" = libs ]; then
  [ -f "${src[zlib]:-}/configure" ] || die "the source of zlib has no configure (${src[zlib]:-not fetched})"
  [ -f "${src[libsodium]:-}/configure.ac" ] ||
    die "the source of libsodium has no configure.ac (${src[libsodium]:-not fetched})"
  [ -f "${src[libinih]:-}/ini.c" ] || die "the source of libinih has no ini.c (${src[libinih]:-not fetched})"
fi

# The hardening flags the toolchain file gives every CMake build, for the two
# libraries built with their own configure scripts. zlib inflates and
# libsodium decodes what strangers' maps hold, so they need them most.
hardening="-fstack-protector-strong -D_FORTIFY_SOURCE=2"
grep -qF "\"$hardening\"" "$toolchain" ||
  die "the toolchain file no longer gives \"$hardening\"; make this script's flags the same"

manifest() {
  echo "$sources" | awk '{ print $1, $2 }'
  echo "googletest $(dpkg-query -W -f='${Version}' googletest)"
  echo "gcc-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix)"
  echo "mingw-w64-x86-64-dev $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
  echo "autoconf $(dpkg-query -W -f='${Version}' autoconf)"
  echo "automake $(dpkg-query -W -f='${Version}' automake)"
  echo "libtool $(dpkg-query -W -f='${Version}' libtool)"
}
key=$({
  manifest
  cat "$toolchain" "$self" "$sdl_seed" "$sodium_seed" "$root/scripts/lib/configure-seed.sh"
  echo "$mode"
} | sha256sum | cut -c1-12)
final=$cache/windows-$mode-$key
ready=share/stickpuff-windows-$mode.txt

if [ -f "$final/$ready" ]; then
  log "reusing $final"
  echo "$final"
  exit 0
fi

exec 9>"$cache/.windows-$mode.lock"
if ! flock -n 9; then
  log "waiting for another run of build-libs.sh"
  flock 9
fi
if [ -f "$final/$ready" ]; then
  log "reusing $final, which the other run built"
  echo "$final"
  exit 0
fi
# Holding the lock, any temporary folder is left from a run that did not finish.
for stale in "$cache"/.windows-"$mode"-*.tmp.*; do
  [ -e "$stale" ] || continue
  log "removing $stale, left by a run that did not finish"
  rm -rf "$stale"
done
rm -rf "$final"

work=$(mktemp -d "$cache/.windows-$mode-$key.tmp.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix" "$work/build"
log "building into $work (key $key)"

# build_lib NAME SOURCE_DIR CMAKE_OPTION...
build_lib() {
  local name=$1 source=$2
  shift 2
  local build=$work/build/$name logfile=$work/build/$name.log start=$SECONDS
  log "$name: configuring"
  if ! cmake -S "$source" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSTICKPUFF_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >"$logfile" 2>&1; then
    fail "$name" configuring "$logfile"
  fi
  log "$name: building"
  cmake --build "$build" -j "$jobs" >>"$logfile" 2>&1 || fail "$name" building "$logfile"
  cmake --install "$build" >>"$logfile" 2>&1 || fail "$name" installing "$logfile"
  log "$name: done in $((SECONDS - start)) s"
}
# in_log NAME LOGFILE STEP COMMAND...: runs one step of a library that is not
# built with CMake, its output added to the library's log.
in_log() {
  local name=$1 logfile=$2 what=$3
  shift 3
  "$@" >>"$logfile" 2>&1 </dev/null || fail "$name" "$what" "$logfile"
}
fail() {
  local kept=$cache/windows-$mode-$1.log
  cp "$3" "$kept"
  tail -n 40 "$3" >&2
  die "$2 $1 failed; its whole log is in $kept"
}

# The installed pkg-config files and scripts name the prefix they were
# installed to; they are pointed at the final name before the prefix moves
# there, ready.
move_into_place() {
  grep -rlIZ -F "$prefix" "$prefix" | xargs -0 -r sed -i "s|$prefix|$final|g"
  if grep -rlI -F "$work" "$prefix" >&2; then
    die "the files above still name the temporary folder"
  fi
  mkdir -p "$(dirname "$prefix/$ready")"
  manifest >"$prefix/$ready"
  mv "$prefix" "$final"
  log "ready: $final"
  echo "$final"
}

if [ "$mode" = benchmark ]; then
  # The frame benchmark's .exe runs under Wine. Debian's patches stop the build
  # from asking git for the version, so it is given, as Debian's own build does;
  # its feature checks only compile when cross-compiling, so no Wine is needed.
  benchmark_version=$(awk '$1 == "benchmark" { v = $2; sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v); print v }' <<<"$sources")
  build_lib benchmark "${src[benchmark]}" \
    -DGIT_VERSION="$benchmark_version" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_INSTALL_DOCS=OFF
  [ -f "$prefix/lib/libbenchmark.a" ] || die "the build finished but libbenchmark.a was not installed"
  move_into_place
  exit 0
fi

# inih is one C file, built while SDL2 builds. Debian builds it with
# INI_HANDLER_LINENO, which hands the settings reader each line's number;
# so does this, so that the reader meets the same library on every platform.
build_inih() {
  local logfile=$work/build/inih.log start=$SECONDS
  mkdir -p "$work/build/inih" "$prefix/include" "$prefix/lib"
  log "inih: building"
  in_log inih "$logfile" building x86_64-w64-mingw32-gcc-posix -O2 $hardening -Wall -DINI_HANDLER_LINENO=1 \
    -c "${src[libinih]}/ini.c" -o "$work/build/inih/ini.o"
  in_log inih "$logfile" "archiving" x86_64-w64-mingw32-ar rcs "$prefix/lib/libinih.a" "$work/build/inih/ini.o"
  in_log inih "$logfile" installing cp "${src[libinih]}/ini.h" "$prefix/include/"
  log "inih: done in $((SECONDS - start)) s"
}
build_inih &
inih_job=$!

# What the seeds must have been made with: the cross compiler and the library.
compiler="gcc-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix)"
version_of() { awk -v p="$1" '$1 == p { print $2 }' <<<"$sources"; }
mkdir -p "$prefix/share/stickpuff-windows"

sdl_for="$compiler | SDL2 $(version_of libsdl2)"
sdl_seed_option=()
if seed_applies "$sdl_seed" "$sdl_for"; then
  log "SDL2's configure takes its check results from ${sdl_seed#"$root"/}"
  sdl_seed_option=(-C "$sdl_seed")
fi
# Without the parts of SDL the game never asks for: its 2D renderer (the game
# draws into the window's own surface, which on Windows SDL always sends with
# GDI, never through a renderer), OpenGL, Vulkan, force feedback, the battery
# and the motion sensors. Their files then compile to nearly nothing: a
# quarter less of SDL2's build, itself the longest of these.
build_lib SDL2 "${src[libsdl2]}" "${sdl_seed_option[@]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF \
  -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF
cmake_checks "$work/build/SDL2/CMakeCache.txt" "$sdl_for" >"$prefix/share/stickpuff-windows/sdl2-configure-checks.cmake" ||
  die "could not read SDL2's configure results"
wait "$inih_job" || die "building inih failed"

# zlib first: FreeType inflates with it, as Debian's FreeType does (FreeType's
# own copy of zlib would clash with it in one program). zlib's CMake build
# always makes a DLL too, whose import library CMake's FindZLIB would take
# before the static one; its configure script makes the static libz.a alone,
# as on Linux. It builds outside the shared source tree.
start=$SECONDS
log "zlib: configuring"
zlib_log=$work/build/zlib.log
mkdir -p "$work/build/zlib"
(
  cd "$work/build/zlib"
  in_log zlib "$zlib_log" configuring env CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
    AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib CFLAGS="-O2 $hardening" \
    "${src[zlib]}/configure" --static --prefix="$prefix" --libdir="$prefix/lib"
  log "zlib: building"
  in_log zlib "$zlib_log" building make -j "$jobs" libz.a
  in_log zlib "$zlib_log" installing make install
)
log "zlib: done in $((SECONDS - start)) s"

build_lib FreeType "${src[freetype]}" \
  -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build_lib SDL2_ttf "${src[libsdl2-ttf]}" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# The stb backend decodes PNG itself, so neither libpng nor zlib is needed, and
# with DEPS_SHARED off nothing is loaded at run time.
image_formats=()
for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
  image_formats+=("-DSDL2IMAGE_$format=OFF")
done
build_lib SDL2_image "${src[libsdl2-image]}" \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=OFF \
  "${image_formats[@]}"

build_lib GoogleTest "$gtest_src" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

# ---- the libraries that read level maps ----------------------------------------

build_lib pugixml "${src[pugixml]}" -DPUGIXML_BUILD_TESTS=OFF

# Header-only: this installs the headers and the CMake package, laid out as
# Debian's nlohmann-json3-dev is.
build_lib nlohmann-json "${src[nlohmann-json3]}" \
  -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON

# Debian's source carries no configure script; like Debian's own build, make it
# with autoreconf, in a copy, since other builds share the source folder.
# libsodium adds Windows' own hardening link flags and leaves out the stack
# protector on Windows; the flags given here put it back.
start=$SECONDS
log "libsodium: configuring"
sodium_log=$work/build/libsodium.log
cp -a "${src[libsodium]}" "$work/build/libsodium"
rm -f "$work/build/libsodium/.complete"
(
  cd "$work/build/libsodium"
  in_log libsodium "$sodium_log" "making the configure script of" autoreconf -fi
  sodium_for="$compiler | libsodium $(version_of libsodium)"
  if seed_applies "$sodium_seed" "$sodium_for"; then
    log "libsodium's configure takes its answers from ${sodium_seed#"$root"/}"
    cp "$sodium_seed" config.cache
  fi
  in_log libsodium "$sodium_log" configuring ./configure --cache-file=config.cache --host=x86_64-w64-mingw32 \
    CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2 $hardening" \
    --prefix="$prefix" --libdir="$prefix/lib" --disable-shared --enable-static
  autoconf_checks config.cache "$sodium_for" >"$prefix/share/stickpuff-windows/libsodium-config.cache" ||
    die "could not read libsodium's configure answers"
  log "libsodium: building"
  in_log libsodium "$sodium_log" building make -j "$jobs"
  in_log libsodium "$sodium_log" installing make install
)
log "libsodium: done in $((SECONDS - start)) s"

# ---- the numbers of traces and recordings, the replay tool's PNG frames ------------

build_lib double-conversion "${src[double-conversion]}" -DBUILD_TESTING=OFF

# With zlib from this prefix, as Debian's libpng has Debian's zlib. Only the
# library: its programs and tests would need the shared one.
build_lib libpng "${src[libpng1.6]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF

for lib in libpugixml.a libz.a libsodium.a libdouble-conversion.a libpng16.a libinih.a; do
  [ -f "$prefix/lib/$lib" ] || die "the build finished but $lib was not installed"
done
[ -f "$prefix/include/nlohmann/json.hpp" ] || die "nlohmann-json installed no nlohmann/json.hpp"
[ -f "$prefix/include/ini.h" ] || die "inih installed no ini.h"

# Make the installed CMake packages usable with the same lines as Debian's own
# shared builds:
# - a static-only install names its targets SDL2_ttf::SDL2_ttf-static and
#   SDL2_image::SDL2_image-static; give them their plain names as well, the way
#   SDL2's own config does for SDL2::SDL2;
# - SDL2_image's config asks for libpng whenever PNG is on, although the stb
#   backend needs none (SDL2_image is built without it).
for lib in SDL2_ttf SDL2_image; do
  config=$prefix/lib/cmake/$lib/${lib}Config.cmake
  [ -f "$config" ] || die "$lib installed no $config"
  cat >>"$config" <<CMAKE

# Added by stickpuff's scripts/windows/build-libs.sh: the plain target name for
# this static-only install.
if(TARGET $lib::$lib-static AND NOT TARGET $lib::$lib)
  if(CMAKE_VERSION VERSION_LESS "3.18")
    add_library($lib::$lib INTERFACE IMPORTED)
    set_target_properties($lib::$lib PROPERTIES INTERFACE_LINK_LIBRARIES "$lib::$lib-static")
  else()
    add_library($lib::$lib ALIAS $lib::$lib-static)
  endif()
endif()
CMAKE
done
# SDL2_ttf's static target leaves SDL2 out of its link interface; name it, so
# libSDL2.a follows libSDL2_ttf.a on the link line whatever order a user lists.
# Likewise FreeType's zlib, which CMake's FindFreetype does not know of.
cat >>"$prefix/lib/cmake/SDL2_ttf/SDL2_ttfConfig.cmake" <<'CMAKE'
if(TARGET SDL2_ttf::SDL2_ttf-static AND TARGET SDL2::SDL2-static)
  set_property(TARGET SDL2_ttf::SDL2_ttf-static APPEND PROPERTY
               INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:SDL2::SDL2-static>")
endif()
if(TARGET Freetype::Freetype)
  find_dependency(ZLIB)
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
CMAKE
config=$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake
png_check='if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)'
grep -qF "$png_check" "$config" || die "SDL2_image's config no longer has the libpng check to drop"
sed -i "s/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/" "$config"
grep -q "NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED" "$config" ||
  die "could not drop the libpng check from SDL2_image's config"

# FreeType's licence asks for credit in a distribution's documentation; keep
# it beside the licences SDL2, SDL2_ttf and SDL2_image install.
mkdir -p "$prefix/share/licenses/freetype"
cp "${src[freetype]}/LICENSE.TXT" "${src[freetype]}/docs/FTL.TXT" "$prefix/share/licenses/freetype/"
# The libraries carry code under further licences (stb_image and miniz inside
# SDL2_image, SDL2's own borrowed parts); Debian's copyright file for each
# source lists every one of them, so a program linking them ships it too.
# pugixml, nlohmann-json, zlib, libsodium, double-conversion, libpng and inih
# install no licence of their own.
declare -A licence_dir=([libsdl2]=SDL2 [libsdl2-ttf]=SDL2_ttf [libsdl2-image]=SDL2_image [freetype]=freetype
  [pugixml]=pugixml [nlohmann-json3]=nlohmann-json [zlib]=zlib [libsodium]=libsodium
  [double-conversion]=double-conversion [libpng1.6]=libpng [libinih]=inih)
declare -A upstream_licence=([pugixml]=LICENSE.md [nlohmann-json3]=LICENSE.MIT [zlib]=LICENSE [libsodium]=LICENSE
  [double-conversion]=LICENSE [libpng1.6]=LICENSE [libinih]=LICENSE.txt)
for package in "${!upstream_licence[@]}"; do
  file=${src[$package]}/${upstream_licence[$package]}
  [ -f "$file" ] || die "the source of $package has no ${upstream_licence[$package]}"
  mkdir -p "$prefix/share/licenses/${licence_dir[$package]}"
  cp "$file" "$prefix/share/licenses/${licence_dir[$package]}/"
done
for package in "${!licence_dir[@]}"; do
  [ -f "${src[$package]}/debian/copyright" ] || die "the source of $package has no debian/copyright"
  mkdir -p "$prefix/share/licenses/${licence_dir[$package]}"
  cp "${src[$package]}/debian/copyright" "$prefix/share/licenses/${licence_dir[$package]}/copyright"
done

move_into_place
