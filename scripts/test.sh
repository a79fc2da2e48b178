#!/usr/bin/env bash
# Builds stickpuff and runs every test: the plain build, then the same suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, then the web build's
# tests, with the package test, the Windows build's tests and a short fuzzing
# pass beside them.
#
# The libraries the web and Windows builds link are built from Debian's
# sources into a cache on the first run. They are started in the background as
# soon as their packages are in (which install beside the release build), one
# compile at a time, so that they are ready when the native steps end instead
# of adding their whole time at the end. The package test, the Windows stage
# and the fuzzing run beside the web stage, whose browser tests mostly wait on
# Chromium.
#
# Each step prints its wall and CPU time when it ends, and a table of them all
# at the end: where a fresh machine's time goes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$root/build/test-logs
mkdir -p "$logs"
started=$SECONDS

# The CPU seconds this shell's finished children have used so far.
# (`times` runs in this shell, not in a subshell, which would have no children.)
children_cpu() {
  local user sys
  times >"$logs/.times"
  { read -r _; read -r user sys; } <"$logs/.times"
  awk -v u="$user" -v s="$sys" 'function sec(t) { split(t, p, "m"); return p[1] * 60 + p[2] }
    BEGIN { printf "%d", sec(u) + sec(s) }'
}
# The processor time the whole machine has left idle since it started, in
# seconds summed over its processors: what a step leaves of it shows where a
# step waits rather than works (whoever's children are busy).
machine_idle() {
  awk -v hz="$(getconf CLK_TCK)" '$1 == "cpu" { printf "%d", ($5 + $6) / hz; exit }' /proc/stat
}
step_times=()
# step NAME COMMAND...: runs COMMAND as one step of the run and notes its times.
step() {
  local name=$1 wall=$SECONDS cpu idle
  shift
  children_cpu >"$logs/.cpu"
  cpu=$(<"$logs/.cpu")
  idle=$(machine_idle)
  echo "== $name =="
  "$@"
  wall=$((SECONDS - wall))
  children_cpu >"$logs/.cpu"
  cpu=$(($(<"$logs/.cpu") - cpu))
  idle=$(($(machine_idle) - idle))
  step_times+=("$(printf '%-44s %5d s wall %6d s CPU %5d s idle' "$name" "$wall" "$cpu" "$idle")")
  echo "== $name: ${wall} s wall, ${cpu} s CPU, ${idle} s of the machine's processors idle =="
}

# The packages the builds need first. The cross builds' (mingw-w64, Wine,
# emscripten, Chromium and the browser tests' npm packages), then what only
# the tests run (the X server, Tiled, the package checkers...) are unpacked in
# the background while the release build compiles, since apt mostly waits on
# the network and the disk and leaves a processor idle. The cross builds' come
# first: the Windows libraries built on them are the run's longest path, and
# the release build's tests are minutes away.
run_idle=$(machine_idle)
step "packages (the builds')" env STICKPUFF_PACKAGES=build "$root/scripts/install-deps.sh"

# Debian's python3 runs the tests' helpers and emscripten (itself a Python
# program), as on the Debian machine the README sets up. A python3 found
# earlier in PATH, such as a pyenv shim, may lack the modules Debian's packages
# install, and a shim costs a third of a second of processor time a call:
# emscripten's calls alone made that two and a half minutes of a fresh run.
debian_python=$root/build/debian-python
mkdir -p "$debian_python"
ln -sfn /usr/bin/python3 "$debian_python/python3"
export PATH=$debian_python:$PATH
# Every CMake build here, the libraries' included, is made by Ninja (a build
# folder made before keeps the generator it was made with). Make's builds
# start a CMake process for each file they compile, only to print its line:
# over two thousand in a fresh run, a minute of processor time.
export CMAKE_GENERATOR=Ninja
install_cross_packages() {
  local packages
  mapfile -t packages < <(
    for list in windows/install-packages.sh web/install-packages.sh; do
      STICKPUFF_LIST_PACKAGES=1 "$root/scripts/$list"
    done | sort -u
  )
  "$root/scripts/lib/apt-install.sh" "${packages[@]}" && "$root/scripts/web/install-test-packages.sh"
}
background=()
# Each background install leaves its exit status in build/test-logs/.NAME-status
# as it ends (moved into place, so never read half written).
ended() {
  echo "$2" >"$logs/.$1-status.new"
  mv "$logs/.$1-status.new" "$logs/.$1-status"
}
rm -f "$logs/.test-packages-status" "$logs/.cross-packages-status"
(
  status=0
  install_cross_packages >"$logs/cross-packages.log" 2>&1 || status=$?
  ended cross-packages "$status"
  if ((status == 0)); then
    STICKPUFF_PACKAGES=tests "$root/scripts/install-deps.sh" >"$logs/test-packages.log" 2>&1 || status=$?
  else
    echo "not tried: the cross builds' packages were not installed" >"$logs/test-packages.log"
  fi
  ended test-packages "$status"
  exit "$status"
) &
background+=("packages:$!")
# after_packages cross|test: waits until the cross builds' or the tests'
# packages are in; fails if they were not installed.
after_packages() {
  local status=$logs/.$1-packages-status
  until [ -f "$status" ]; do sleep 1; done
  if [ "$(<"$status")" != 0 ]; then
    echo "test: packages were not installed (see $logs/cross-packages.log and $logs/test-packages.log)"
    return 1
  fi
}

# The cross builds' libraries and the Wine prefix, beside the native builds,
# once their packages are in. The Windows libraries are the run's longest
# path: the Windows stage builds on them and then runs on under Wine. Niced,
# they got about a tenth of a processor while the native steps ran and were
# ready five minutes after those ended; at the foreground's own priority, one
# compile at a time, they took about half a processor and were still ready
# only during the web stage, which then ended long before the Windows stage,
# the machine half idle meanwhile. With two compiles at a time they are ready
# as the native steps end, so that the Windows stage runs beside the web
# stage, each filling the other's waits. The web libraries, one compile at a
# time and niced, are ready long before the web stage: they are built by many
# short processes, which the scheduler starts at once whatever their
# niceness.
# start_background NAME NICENESS JOBS COMMAND...
start_background() {
  local name=$1 niceness=$2 jobs=$3
  shift 3
  (after_packages cross && STICKPUFF_JOBS=$jobs nice -n "$niceness" "$@") >"$logs/$name.log" 2>&1 &
  background+=("$name:$!")
}
start_background windows-libs 0 2 "$root/scripts/windows/build-libs.sh"
start_background wine-prefix 0 1 "$root/scripts/windows/wine-prefix.sh"
start_background web-libs 15 1 "$root/scripts/web/build-libs.sh"
# wait_background NAME: waits for it, failing the run with its log if it failed.
wait_background() {
  local entry
  for entry in "${background[@]}"; do
    [ "${entry%%:*}" = "$1" ] || continue
    if ! wait "${entry#*:}"; then
      tail -40 "$logs/$1.log" >&2
      echo "test: $1 failed (whole log in $logs/$1.log)" >&2
      exit 1
    fi
    echo "$1: $(grep -c . "$logs/$1.log") lines of log in $logs/$1.log, ready"
  done
}

# The unit suite as four processes rather than one a test: a program start
# costs the sanitizer build more than most of its tests take.
run_suite() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -DSTICKPUFF_TEST_SHARDS=4 "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # Tests that find no X server or no Tiled would skip themselves.
  after_packages test
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# Hardened as the packages are, since they are made from this build. A unity
# build (eight files compiled as one) reads the shared headers an eighth as
# often: a third less compiling, and half for the sanitizer build. Every build
# here is one.
#
# The native builds keep only the debug information a backtrace or a
# sanitizer's report needs to name the function, file and line (gcc's -g1,
# clang's -gline-tables-only; the packages strip it anyway): the types and
# variables of full debug information took a quarter of each compile.
release=$root/build/test
step "build and test (release)" run_suite "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DSTICKPUFF_WERROR=ON -DSTICKPUFF_HARDENING=ON -DCMAKE_UNITY_BUILD=ON
# The release build's asset generator and embedder, which every other build
# here imports rather than compiling and running its own: the same bytes, once.
host_tools=$release/stickpuff-host-tools.cmake

# Built with clang, so every change is also proven to compile with a second compiler.
sanitize_suite() {
  CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DSTICKPUFF_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON \
    -DSTICKPUFF_BENCH=OFF -DSTICKPUFF_WERROR=ON -DSTICKPUFF_SLOW_TESTS=ON \
    -DSTICKPUFF_HOST_TOOLS="$host_tools"
}
step "build and test with clang (ASan + UBSan)" sanitize_suite

# The stages below run side by side with the web stage, which mostly waits on
# Chromium: each in the background with its output in a log, shown when it
# ends. beside NAME COMMAND... starts one; await NAME waits for it as a step.
declare -A beside_pid beside_started
beside() {
  local name=$1
  shift
  beside_started[$name]=$SECONDS
  rm -f "$logs/.$name.ended"
  (
    status=0
    "$@" || status=$?
    echo "$SECONDS" >"$logs/.$name.ended"
    exit "$status"
  ) >"$logs/$name.log" 2>&1 &
  beside_pid[$name]=$!
}
await() {
  local name=$1 status=0
  wait "${beside_pid[$name]}" || status=$?
  cat "$logs/$name.log"
  if ((status != 0)); then
    echo "test: $name failed (its log: $logs/$name.log)" >&2
    return 1
  fi
  step_times+=("$(printf '%-44s %5d s wall (beside the web stage)' "$name: the whole stage" \
    "$(($(<"$logs/.$name.ended") - ${beside_started[$name]}))")")
}

# Packaged from the release build above rather than a third build of its own.
# It installs the package with apt, which must not meet the background
# install: that is waited for here, since a background stage cannot wait for
# its sibling.
package_test() {
  local packages sudo_cmd=()
  mapfile -t packages < <("$root/scripts/package.sh" "$release")
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" "$root/tests/package_test.sh" "$release" "${packages[0]}"
}
wait_background packages
beside package package_test

# The brief fuzzing pass, at a lower priority: each fuzzer runs for a set
# time, on what the browser tests' waits leave of the processors, and every
# seed input is run whatever that is.
beside fuzzing nice -n 10 "$root/scripts/fuzz.sh" 10

# The Windows build and its tests under Wine. The release build above is the
# Linux side of its identity test. Its scripts wait for the background builds
# of its libraries and Wine prefix, whose locks they take. It leaves out the
# frame benchmark (--no-bench), which no test runs and whose library for
# Windows takes as long to build as SDL2; the benchmark's code compiles here
# in the release build.
beside windows "$root/scripts/build-windows.sh" --native "$release" --host-tools "$host_tools" \
  --no-bench -- -DSTICKPUFF_WERROR=ON

step "web libraries (waited for)" wait_background web-libs
# The web build, under node and in Chromium.
step "web: build and test" "$root/scripts/test-web.sh" --native "$release" --host-tools "$host_tools"

step "fuzzing (brief, waited for)" await fuzzing
step "packages: install, run and purge the .deb (waited for)" await package
step "Windows libraries and Wine prefix (waited for)" eval 'wait_background windows-libs; wait_background wine-prefix'
step "Windows: build and test under Wine (waited for)" await windows

echo "== where the time went =="
printf '%s\n' "${step_times[@]}"
echo "whole run: $((SECONDS - started)) s wall, $(($(machine_idle) - run_idle)) s of the machine's processors idle"
echo "All tests passed."
