#!/usr/bin/env bash
# Reproduces the performance figures in one go, on a Release build of its own:
#   1. the frame benchmark (bench/frame_bench.cpp): the whole frame drawn
#      whole, its parts and the floor (fill the surface, copy the sky), with
#      the ratios to the floor against the goals (frame <= 2x, composing
#      <= 1.25x); and the frames as the game draws them, only what changed:
#      walking, standing still and scrolling;
#   2. the real window under Xvfb (scripts/measure-pacing.sh): tick spacing,
#      the CPU share of the game and of the X server, and peak memory, standing
#      still, walking and paused. For the cost against another revision, run
#      scripts/measure-pacing.sh --compare REV.
#
#   scripts/measure-performance.sh [--build DIR] [--repetitions N] [--seconds N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/perf"
repetitions=10
seconds=10
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--repetitions N] [--seconds N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target stickpuff stickpuff_present_probe stickpuff_bench -j"$(nproc)" >/dev/null

# Repetitions of all the benchmarks are interleaved in random order, so that a
# change of load on the machine falls on the floor and the frame alike.
echo "== frame benchmark ($(nproc) cores; median of $repetitions interleaved repetitions) =="
"$build/bench/stickpuff_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true
echo
echo "== real window under Xvfb, $seconds s =="
"$root/scripts/measure-pacing.sh" --build "$build" --seconds "$seconds"
