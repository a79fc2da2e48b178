#!/usr/bin/env bash
# Fuzzes the readers of stored data (pictures, waves, form design, level maps
# in XML and JSON, recordings, the settings file, the board's requests) with libFuzzer under ASan + UBSan: builds the
# targets with clang into build/fuzz and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target]    (default 60)
# Seeds come from fuzz/corpus/<reader>/ (checked in, never written to); what
# the fuzzer learns goes to build/fuzz/corpus/<reader>/, and any crashing input
# to build/fuzz/findings/. Exits non-zero on a finding.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_dib fuzz_wave fuzz_design \
  fuzz_tmx fuzz_tmj fuzz_recording fuzz_settings fuzz_board_request >/dev/null

status=0
for reader in dib wave design tmx tmj recording settings board_request; do
  mkdir -p "$build/corpus/$reader" "$build/findings"
  log=$build/$reader.log
  if "$build/fuzz_$reader" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$reader-" \
      "$build/corpus/$reader" "$root/fuzz/corpus/$reader" >"$log" 2>&1; then
    result="no findings"
  else
    result="FINDING, see $log and $build/findings/"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  corpus=$(find "$build/corpus/$reader" -type f | wc -l)
  echo "fuzz_$reader: ${runs:-?} runs in ${seconds}s, corpus $corpus, $result"
done
exit $status
