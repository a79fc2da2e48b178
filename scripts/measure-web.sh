#!/usr/bin/env bash
# measure-web.sh: the web build's size and speed, measured (not a test: it
# passes whatever the figures, and says which goals they meet).
#
#   scripts/measure-web.sh [--loads N] [--rounds N]
#
# 1. Size: everything the page loads, which is every file of dist/web (its
#    service worker keeps them all for playing offline), each gzipped (gzip
#    -9, and the default level a web server is likelier to use), against the
#    budget of 1.2 MB (10^6 bytes); the .wasm and .js alone beside it.
# 2. First frame: headless Chromium opens the page from a local server N times
#    (default 5), each time loading and compiling afresh (the server forbids
#    caching); the time from the navigation's start to the end of the game's
#    first tick, which has put the first frame on the canvas. Goal: within 1 s.
#    The browser first opens the icon from the same server, so that starting
#    its own processes, which a player's running browser has done long before,
#    is not counted.
# 3. Ticks on a slow phone: headless Chromium with its CPU slowed 4 times
#    (Emulation.setCPUThrottlingRate) walks the player across
#    tools/pacing/long-walk.tmx, the view scrolling, N rounds (default 3) of
#    5 seconds (tests/web/measure_ticks.mjs): the ticks a second, and what one
#    frame callback costs. Goal: 55 ticks a second or more.
# 4. Compose time: stickpuff-compose-time, the same program built natively
#    (Release) and to WebAssembly, run in turns N rounds (default 3) in one run
#    of this script; the median of each and their ratio. Goal: wasm at most 2x.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
loads=5
rounds=3
while (($#)); do
  case $1 in
    --loads) loads=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [--loads N] [--rounds N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/build-web.sh" >/dev/null
# shellcheck source=web/env.sh
source "$root/scripts/web/env.sh"
native=$root/build/web-native
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF \
  -DSTICKPUFF_BENCH=OFF >/dev/null
cmake --build "$native" -j"${STICKPUFF_JOBS:-2}" --target stickpuff-compose-time >/dev/null
cmake --build "$root/build/web" -j"${STICKPUFF_JOBS:-2}" --target stickpuff-compose-time >/dev/null

echo "== size =="
raw=0 best=0 usual=0 game=0
for file in "$root"/dist/web/*; do
  size=$(stat -c %s "$file")
  nine=$(gzip -9c "$file" | wc -c)
  six=$(gzip -c "$file" | wc -c)
  printf '  %-22s %9d bytes, gzipped %8d (-9) %8d (-6)\n' "${file##*/}" "$size" "$nine" "$six"
  raw=$((raw + size)) best=$((best + nine)) usual=$((usual + six))
  case ${file##*/} in stickpuff.wasm | stickpuff.js) game=$((game + six)) ;; esac
done
echo "everything the page loads: $raw bytes; gzipped $best bytes (-9), $usual bytes (-6), of which stickpuff.wasm + stickpuff.js $game (-6)"
verdict=$( ((usual <= 1200000)) && echo met || echo "NOT MET")
echo "goal: at most 1,200,000 bytes gzipped (judged on the larger, -6): $verdict"

echo "== first frame =="
"$root/scripts/web/install-test-packages.sh"
node "$root/tests/web/measure_first_frame.mjs" "$root/dist/web" "$loads"

echo "== ticks with the CPU slowed 4x =="
node "$root/tests/web/measure_ticks.mjs" "$root/dist/web" "$root/tools/pacing/long-walk.tmx" 4 "$rounds"

echo "== compose time =="
native_runs=()
wasm_runs=()
for ((i = 0; i < rounds; i++)); do
  native_runs+=("$("$native/stickpuff-compose-time")")
  wasm_runs+=("$(node "$root/build/web/stickpuff-compose-time.js")")
done
printf 'native: %s\n' "${native_runs[@]}"
printf 'wasm:   %s\n' "${wasm_runs[@]}"
# The median run of each judges the goal; the fastest runs, which other work
# on a shared machine disturbed least, are shown beside it.
pick() { sed -n 's/.*compose_us=\([0-9.]*\).*/\1/p' | sort -n | awk -v at="$1" '{ v[NR] = $1 } END { print (at == "median" ? v[int((NR + 1) / 2)] : v[1]) }'; }
native_us=$(printf '%s\n' "${native_runs[@]}" | pick median)
wasm_us=$(printf '%s\n' "${wasm_runs[@]}" | pick median)
native_best=$(printf '%s\n' "${native_runs[@]}" | pick fastest)
wasm_best=$(printf '%s\n' "${wasm_runs[@]}" | pick fastest)
awk -v n="$native_us" -v w="$wasm_us" -v nb="$native_best" -v wb="$wasm_best" 'BEGIN {
  r = w / n
  printf "compose, median run: native %.1f us, wasm under node %.1f us: %.2f x; goal: at most 2 x: %s\n",
    n, w, r, (r <= 2 ? "met" : "NOT MET")
  printf "compose, fastest run: native %.1f us, wasm under node %.1f us: %.2f x\n", nb, wb, wb / nb
}'
