#!/usr/bin/env bash
# Fuzzes the readers of stored data (pictures, waves, form design, level maps
# in XML and JSON, recordings, the settings file, the board's requests) with
# libFuzzer under ASan + UBSan: builds the targets with clang into build/fuzz
# and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target]    (default 60)
# Or one reader for a count of inputs, as fast as it goes: without the
# sanitizers (build/fuzz-fast), on every processor, the count split between them.
#   scripts/fuzz.sh --runs COUNT READER     (e.g. --runs 10000000 settings)
# Seeds come from fuzz/corpus/<reader>/ (checked in, never written to); what
# the fuzzer learns goes to build/fuzz/corpus/<reader>/, and any crashing input
# to build/fuzz/findings/. Exits non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readers=(dib wave design tmx tmj recording settings board_request)
build=$root/build/fuzz
runs=
if [ "${1:-}" = --runs ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --runs COUNT READER" >&2; exit 2; }
  runs=$2
  readers=("$3")
  build=$root/build/fuzz-fast
  sanitize=OFF
else
  seconds=${1:-60}
  sanitize=ON
fi

# Line tables are all a finding's stack needs; full debug information would
# take a quarter of the compile time more.
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DSTICKPUFF_FUZZ_SANITIZE=$sanitize -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${readers[@]/#/fuzz_}" >/dev/null

# fuzz_one READER: runs one reader's fuzzer and prints its line; fails on a finding.
fuzz_one() {
  local reader=$1 result limit jobs done_runs kept
  local corpus=$root/build/fuzz/corpus/$reader findings=$root/build/fuzz/findings
  local log=$build/$reader.log
  mkdir -p "$corpus" "$findings"
  local common=(-max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/$reader-")
  if [ -n "$runs" ]; then
    # One process a processor, each with its share of the inputs; they share
    # what they learn through the corpus folder, and libFuzzer copies each
    # one's log into the main one as it ends.
    jobs=$(nproc)
    limit=(-runs=$(((runs + jobs - 1) / jobs)) -jobs="$jobs" -workers="$jobs")
    rm -f "$build"/fuzz-*.log
    (cd "$build" && "$build/fuzz_$reader" "${limit[@]}" "${common[@]}" \
      "$corpus" "$root/fuzz/corpus/$reader" >"$log" 2>&1) && result="no findings" || result=failed
  else
    "$build/fuzz_$reader" -max_total_time="$seconds" "${common[@]}" \
      "$corpus" "$root/fuzz/corpus/$reader" >"$log" 2>&1 && result="no findings" || result=failed
  fi
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{ n += $1 } END { print n + 0 }')
  kept=$(find "$corpus" -type f | wc -l)
  if [ "$result" != "no findings" ]; then
    echo "fuzz_$reader: $done_runs runs, corpus $kept, FINDING, see $log and $findings/"
    return 1
  fi
  echo "fuzz_$reader: $done_runs runs${runs:+ (of $runs asked)}${seconds:+ in ${seconds}s}, corpus $kept, no findings"
}

status=0
if [ -n "$runs" ]; then
  fuzz_one "${readers[0]}" || status=1
else
  # Each fuzzer is one process: as many at once as there are processors.
  running=0
  for reader in "${readers[@]}"; do
    if ((running >= $(nproc))); then
      wait -n || status=1
      running=$((running - 1))
    fi
    fuzz_one "$reader" &
    running=$((running + 1))
  done
  while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
  done
fi
exit $status
