#!/usr/bin/env bash
# The frame benchmark (bench/frame_bench.cpp) as a Windows program under Wine,
# with the options scripts/measure-performance.sh gives the Linux one, so the
# ratios to the floor can be set side by side:
#   scripts/windows/measure-performance.sh [--repetitions N]
# Needs the Windows build (scripts/build-windows.sh); the ratios, not the
# times, are what compares across the two.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
repetitions=10
while (($#)); do
  case $1 in
    --repetitions) repetitions=$2; shift 2 ;;
    *) echo "usage: $0 [--repetitions N]" >&2; exit 2 ;;
  esac
done
bench=$root/build/windows/bench/stickpuff_bench.exe
[ -f "$bench" ] || { echo "$bench is missing: run scripts/build-windows.sh first" >&2; exit 1; }
echo "== frame benchmark under Wine ($(nproc) cores; median of $repetitions interleaved repetitions) =="
"$root/scripts/windows/with-wine.sh" /usr/lib/wine/wine64 "$bench" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true
