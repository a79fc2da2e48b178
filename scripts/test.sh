#!/usr/bin/env bash
# Builds stickpuff and runs every test: the plain build, then the same suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, the Linux packages, the
# Windows build under Wine, then a short fuzzing pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

echo "== build and test (release) =="
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTICKPUFF_WERROR=ON

# Built with clang, so every change is also proven to compile with a second compiler.
echo "== build and test with clang (ASan + UBSan) =="
CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSTICKPUFF_SANITIZE=ON -DSTICKPUFF_BENCH=OFF -DSTICKPUFF_WERROR=ON \
    -DSTICKPUFF_SLOW_TESTS=ON

echo "== packages: install, run and purge the .deb =="
mapfile -t packages < <("$root/scripts/package.sh")
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" "$root/tests/package_test.sh" "$root/build/package" "${packages[0]}"

# The release build above is the Linux side of the Windows build's identity test.
echo "== Windows: cross build, tests under Wine, zip =="
"$root/scripts/build-windows.sh" --native "$root/build/test" -- -DSTICKPUFF_WERROR=ON

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzzing (brief) =="
  "$root/scripts/fuzz.sh" 10
fi
echo "All tests passed."
