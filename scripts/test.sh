#!/usr/bin/env bash
# Builds stickpuff and runs every test: the plain build, then the same suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, then the packages, then
# a short fuzzing pass, then the web build's tests and the Windows build's.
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
# Hardened as the packages are, since they are made from this build.
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTICKPUFF_WERROR=ON -DSTICKPUFF_HARDENING=ON

# Built with clang, so every change is also proven to compile with a second compiler.
echo "== build and test with clang (ASan + UBSan) =="
CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSTICKPUFF_SANITIZE=ON -DSTICKPUFF_BENCH=OFF -DSTICKPUFF_WERROR=ON \
    -DSTICKPUFF_SLOW_TESTS=ON

echo "== packages: install, run and purge the .deb =="
# Packaged from the release build above rather than a third build of its own.
mapfile -t packages < <("$root/scripts/package.sh" "$root/build/test")
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" "$root/tests/package_test.sh" "$root/build/test" "${packages[0]}"

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzzing (brief) =="
  "$root/scripts/fuzz.sh" 10
fi
"$root/scripts/test-web.sh" --native "$root/build/test"  # the web build, under node and in Chromium
# The Windows build under Wine; the release build above is the Linux side of its identity test.
"$root/scripts/build-windows.sh" --native "$root/build/test" -- -DSTICKPUFF_WERROR=ON
echo "All tests passed."
