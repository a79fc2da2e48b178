#!/usr/bin/env bash
# settings_read_test.sh NATIVE_TOOL TOOL.exe CORPUS RUNNER...
#
# The Linux build reads settings files with Debian 12's inih, the Windows build
# with Debian 13's, built from source: both must read a player's file alike.
# stickpuff-settings-read prints what each file reads as (the settings,
# written out whole, and every problem with its line); the Linux tool
# (NATIVE_TOOL) and TOOL.exe, run by RUNNER (Wine), must print the same bytes
# for every file in CORPUS, the settings fuzzer's seeds: the defaults, a
# file full of mistakes, and inih's corners (comments, continued lines, section
# lines gone wrong, lines about the longest read, byte order marks, CR line
# ends, NUL bytes and bytes that are not UTF-8).
set -euo pipefail
native=$(realpath "$1") tool=$(realpath "$2") corpus=$3
shift 3
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
files=("$corpus"/*)
shopt -u nullglob
((${#files[@]} >= 5)) || { echo "FAIL: only ${#files[@]} files in $corpus" >&2; exit 1; }
names=()
for file in "${files[@]}"; do names+=("$(basename "$file")"); done

# Relative names, so that both print the same header line for each file.
(cd "$corpus" && "$native" "${names[@]}") >"$work/linux" 2>"$work/linux.err" ||
  { echo "FAIL: the Linux tool failed: $(cat "$work/linux.err")" >&2; exit 1; }
(cd "$corpus" && "${runner[@]}" "$tool" "${names[@]}") >"$work/windows" 2>"$work/windows.err" ||
  { echo "FAIL: $(basename "$tool") failed: $(cat "$work/windows.err")" >&2; exit 1; }

headers=$(grep -c '^== ' "$work/linux" || true)
((headers == ${#files[@]})) || { echo "FAIL: the Linux tool printed $headers of ${#files[@]} files" >&2; exit 1; }
if ! cmp -s "$work/linux" "$work/windows"; then
  echo "FAIL: the two builds read the settings files otherwise:" >&2
  diff -a "$work/linux" "$work/windows" | head -n 40 >&2
  exit 1
fi
problems=$(grep -c '^problem: ' "$work/linux" || true)
echo "${#files[@]} settings files read alike by both builds ($(wc -c <"$work/linux") bytes of" \
  "settings, $problems problems noted)"
