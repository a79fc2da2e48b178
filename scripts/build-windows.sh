#!/usr/bin/env bash
# Builds stickpuff for 64-bit Windows on this Debian machine, tests it under
# Wine and writes dist/stickpuff-<version>-windows-x64.zip:
#
#   scripts/build-windows.sh [--native DIR] [--host-tools FILE] [--no-tests] [--no-bench]
#                            [-- CMAKE_OPTION...]
#
# 1. installs the Debian packages it needs (mingw-w64, Wine, Xvfb, ...);
# 2. builds SDL2, FreeType, SDL2_ttf, SDL2_image, pugixml, nlohmann-json,
#    zlib, libsodium, double-conversion, libpng, GoogleTest and (but with
#    --no-bench) Google Benchmark static and hardened for
#    Windows from Debian's sources, into a cache outside the checkout that
#    later runs reuse (scripts/windows/build-libs.sh);
# 3. creates the Wine prefix the programs run in, once (scripts/windows/wine-prefix.sh);
# 4. builds the build-time tools for this machine (build/host-tools), so the
#    Windows build embeds the very bytes the Linux build does (or takes
#    those of a native build: its stickpuff-host-tools.cmake, --host-tools);
# 5. builds stickpuff-replay and stickpuff-settings-read natively to compare
#    with (build/windows-native, or the native build tree DIR given with --native);
# 6. cross-builds the game, its tools, tests and (but with --no-bench) the
#    frame benchmark, which scripts/windows/measure-performance.sh runs
#    (build/windows);
# 7. runs the Windows tests under Wine (skipped with --no-tests);
# 8. packs the zip with CPack and checks the programs inside it.
#
# The cache is ${STICKPUFF_CACHE:-$HOME/.cache/stickpuff}. CMAKE_OPTIONs go to
# the Windows build's configuration (the test command adds -DSTICKPUFF_WERROR=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
((jobs <= 2)) || jobs=2
native=
run_tests=1
bench=ON
host_tools_file=
cmake_options=()
while (($#)); do
  case $1 in
    --native) native=$(cd "$2" && pwd); shift 2 ;;
    --host-tools) host_tools_file=$(realpath "$2"); shift 2 ;;
    --no-tests) run_tests=0; shift ;;
    --no-bench) bench=OFF; shift ;;
    --) shift; cmake_options=("$@"); break ;;
    *)
      echo "usage: $0 [--native DIR] [--host-tools FILE] [--no-tests] [--no-bench] [-- CMAKE_OPTION...]" >&2
      exit 2
      ;;
  esac
done

started=$SECONDS
step() {
  echo "== windows: $* ($((SECONDS - started)) s so far) =="
}
die() {
  echo "build-windows: $* failed" >&2
  exit 1
}

step "packages"
# The Linux build's packages too: the tools and the build to compare with are native.
"$root/scripts/install-deps.sh" || die "installing the Linux build's packages"
"$root/scripts/windows/install-packages.sh" || die "installing the Windows build's packages"

step "static libraries for Windows"
prefix=$("$root/scripts/windows/build-libs.sh" | tail -n 1) || die "building the libraries"
[ -d "$prefix" ] || die "building the libraries (no prefix named)"
bench_prefix=()
if [ "$bench" = ON ]; then
  bench_lib=$("$root/scripts/windows/build-libs.sh" --benchmark | tail -n 1) ||
    die "building Google Benchmark"
  [ -d "$bench_lib" ] || die "building Google Benchmark (no prefix named)"
  bench_prefix=(-DCMAKE_PREFIX_PATH="$bench_lib")
fi

step "Wine prefix"
wine_prefix=$("$root/scripts/windows/wine-prefix.sh" | tail -n 1) || die "creating the Wine prefix"
export STICKPUFF_WINE_PREFIX=$wine_prefix

if [ -z "$host_tools_file" ]; then
  step "build-time tools for this machine"
  host_tools=$root/build/host-tools
  { cmake -S "$root/tools" -B "$host_tools" >/dev/null &&
    cmake --build "$host_tools" -j"$jobs" >/dev/null; } || die "building the host tools"
  host_tools_file=$host_tools/stickpuff-host-tools.cmake
fi

step "native build to compare with"
if [ -z "$native" ]; then
  native=$root/build/windows-native
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF \
    -DSTICKPUFF_BENCH=OFF >/dev/null || die "configuring the native build"
fi
cmake --build "$native" --target stickpuff-replay stickpuff-soak-script stickpuff-settings-read \
  -j"$jobs" >/dev/null ||
  die "building the native stickpuff-replay"

step "cross build"
build=$root/build/windows
# What the last configure found in another prefix (a library's path) would
# outlive it in CMake's cache: a new prefix configures afresh.
fresh=()
if [ -f "$build/CMakeCache.txt" ] &&
  { ! grep -qxF "STICKPUFF_WINDOWS_PREFIX:PATH=$prefix" "$build/CMakeCache.txt" ||
    { [ "$bench" = ON ] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$bench_lib" "$build/CMakeCache.txt"; }; }; then
  echo "a new library prefix: configuring build/windows afresh"
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DSTICKPUFF_WINDOWS_PREFIX="$prefix" -DSTICKPUFF_WINE_PREFIX="$wine_prefix" \
  -DSTICKPUFF_HOST_TOOLS="$host_tools_file" \
  -DSTICKPUFF_NATIVE_BUILD="$native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DSTICKPUFF_BENCH="$bench" "${bench_prefix[@]}" "${cmake_options[@]}" >/dev/null || die "configuring the Windows build"
# Test discovery runs the test .exe under Wine as part of the build.
"$root/scripts/windows/with-wine.sh" cmake --build "$build" -j"$jobs" || die "the Windows build"

if ((run_tests)); then
  step "tests under Wine"
  "$root/scripts/windows/with-wine.sh" ctest --test-dir "$build" --output-on-failure -j"$jobs" ||
    die "the Windows tests"
fi

step "zip"
rm -rf "$build/cpack"
(cd "$build" && cpack -B "$build/cpack" >/dev/null) || die "packing the zip"
zip_files=("$build"/cpack/*.zip)
((${#zip_files[@]} == 1)) && [ -f "${zip_files[0]}" ] || die "packing the zip (no single zip made)"
mkdir -p "$root/dist"
zip=$root/dist/$(basename "${zip_files[0]}")
cp "${zip_files[0]}" "$zip"

# What a player unpacks: the two stripped programs must pass the same checks
# as the built ones, the replay tool trace as the Linux one does, on the
# built-in level and on every level beside it, and every licence be there.
unpacked=$build/cpack/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$zip") || die "unpacking $zip"
top=$unpacked/$(basename "$zip" .zip)
python3 "$root/tests/windows/pe_check.py" --objdump x86_64-w64-mingw32-objdump \
  --icon "$build/generated_assets/icon.ico" \
  --gui "$top/stickpuff.exe" --console "$top/stickpuff-replay.exe" >/dev/null ||
  die "checking the programs in the zip"
for file in README.txt licenses/stickpuff.txt licenses/DejaVuSans.txt licenses/SDL2.txt \
  licenses/SDL2_ttf.txt licenses/SDL2_image.txt licenses/FreeType.txt licenses/pugixml.txt \
  licenses/nlohmann-json.txt licenses/zlib.txt licenses/libsodium.txt licenses/double-conversion.txt \
  licenses/libpng.txt licenses/inih.txt \
  licenses/mingw-w64-runtime-copyright.txt licenses/gcc-runtime-copyright.txt; do
  [ -s "$top/$file" ] || die "checking the zip ($file is missing)"
done
example=$'40 -\n70 R\n1 F\n40 -\n30 R\n12 RJ\n'
linux_trace=$("$native/stickpuff-replay" --trace <<<"$example")
zipped_trace=$("$root/scripts/windows/with-wine.sh" /usr/lib/wine/wine64 \
  "$top/stickpuff-replay.exe" --trace <<<"$example") || die "running the zip's stickpuff-replay.exe"
[ "$zipped_trace" = "$linux_trace" ] || die "checking the zip (its stickpuff-replay.exe traces otherwise)"
# The levels beside the programs: the zip's replay tool lists the maps of the
# source's levels folder and plays each recorded run across one, by name, as
# the Linux tool does.
shopt -s nullglob
maps=("$root"/levels/*.tmx "$root"/levels/*.tmj)
runs=("$root"/tests/levels/*.rec)
shopt -u nullglob
shipped=$(for map in "${maps[@]}"; do name=${map##*/}; echo "${name%.*}"; done | sort -u)
zipped_levels=$("$root/scripts/windows/with-wine.sh" /usr/lib/wine/wine64 \
  "$top/stickpuff-replay.exe" --list-levels) || die "listing the zip's levels"
[ "$(sort <<<"$zipped_levels")" = "$shipped" ] ||
  die "checking the zip (it lists the levels '$(echo $zipped_levels)', not '$(echo $shipped)')"
# ...in the order of play, as the Linux tool lists them.
linux_levels=$("$native/stickpuff-replay" --list-levels)
[ "$zipped_levels" = "$linux_levels" ] ||
  die "checking the zip (it lists the levels in the order '$(echo $zipped_levels)', not '$(echo $linux_levels)')"
for run in "${runs[@]}"; do
  level=$(basename "$run" .rec)
  linux_trace=$("$native/stickpuff-replay" --level "$level" --trace <"$run")
  zipped_trace=$("$root/scripts/windows/with-wine.sh" /usr/lib/wine/wine64 \
    "$top/stickpuff-replay.exe" --level "$level" --trace <"$run") ||
    die "playing the level $level with the zip's stickpuff-replay.exe"
  [ "$zipped_trace" = "$linux_trace" ] || die "checking the zip (it plays the level $level otherwise)"
  # Each committed run finishes, and the zip's check says so in the same words.
  linux_verdict=$("$native/stickpuff-replay" --verify "$run") || die "the Linux tool refuses $run"
  zipped_verdict=$("$root/scripts/windows/with-wine.sh" /usr/lib/wine/wine64 \
    "$top/stickpuff-replay.exe" --verify "Z:${run//\//\\}") || die "the zip's stickpuff-replay.exe refuses $run"
  [ "$zipped_verdict" = "$linux_verdict" ] ||
    die "checking the zip (it checks $level's run otherwise: $zipped_verdict)"
done
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
(cd "$top" && find . -type f -printf '  %P  %s bytes\n' | sort)
echo "== windows: done in $((SECONDS - started)) s =="
echo "$zip"
