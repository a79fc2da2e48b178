#!/usr/bin/env bash
# identity_test.sh NATIVE_BUILD DESIGN GAME.exe REPLAY.exe RUNNER...
#
# The Windows build is the same game, bit for bit, as the Linux build of the
# same source (NATIVE_BUILD, with stickpuff-replay and stickpuff-soak-script):
#   - the design data GAME.exe embeds is byte for byte the Linux build's
#     generated design, as is DESIGN, the file the Windows build embedded;
#   - REPLAY.exe, run by RUNNER (Wine), prints the same --trace and writes the
#     same PNG bytes as the Linux stickpuff-replay, on a 20,000-frame seeded
#     soak script and on the README's example.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 design=$2 game=$3 replay=$4
shift 4
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

native_replay=$native/stickpuff-replay
native_design=$native/generated_assets/form1.design
for file in "$native_replay" "$native/stickpuff-soak-script" "$native_design"; do
  [ -e "$file" ] || { echo "FAIL: $file is missing: build the native tree first" >&2; exit 1; }
done

# ---- the design data ---------------------------------------------------------
python3 "$here/pe_check.py" --embedded "$game" stickpuff_form1_design "$work/embedded.design"
if cmp -s "$native_design" "$work/embedded.design" && cmp -s "$native_design" "$design"; then
  echo "design data: $(stat -c %s "$native_design") bytes, the same in the Linux build," \
    "in the Windows build and inside $(basename "$game")" \
    "(sha256 $(sha256sum <"$native_design" | cut -c1-16))"
else
  fail "the design data differs: Linux $(sha256sum <"$native_design" | cut -c1-16)," \
    "Windows build $(sha256sum <"$design" | cut -c1-16)," \
    "in $(basename "$game") $(sha256sum <"$work/embedded.design" | cut -c1-16)"
fi

# ---- traces and frames -------------------------------------------------------
# compare NAME SCRIPT OPTION...: runs both replays on SCRIPT with --trace and
# the options, and compares the traces and every PNG written.
compare() {
  local name=$1 script=$2
  shift 2
  local linux=$work/${name%% *}/linux windows=$work/${name%% *}/windows
  mkdir -p "$linux" "$windows"
  local options=(--trace)
  if (($#)); then options+=(--png "$linux/png" "$@"); fi
  "$native_replay" "${options[@]}" <"$script" >"$linux/trace" 2>"$linux/stderr" ||
    { fail "$name: Linux stickpuff-replay failed: $(head -c 300 "$linux/stderr")"; return; }
  options=(--trace)
  if (($#)); then options+=(--png "$windows/png" "$@"); fi
  "${runner[@]}" "$replay" "${options[@]}" <"$script" >"$windows/trace" 2>"$windows/stderr" ||
    { fail "$name: $(basename "$replay") failed: $(head -c 300 "$windows/stderr")"; return; }
  local lines
  lines=$(wc -l <"$linux/trace")
  if cmp -s "$linux/trace" "$windows/trace"; then
    echo "$name: traces identical, $lines frames, $(stat -c %s "$linux/trace") bytes" \
      "(sha256 $(sha256sum <"$linux/trace" | cut -c1-16))"
  else
    fail "$name: the traces differ; first difference:"
    diff <(cat "$linux/trace") <(cat "$windows/trace") | head -n 4 | cut -c1-200 >&2 || true
  fi
  (($#)) || return 0
  local pngs=0 png
  for png in "$linux"/png/*.png; do
    if cmp -s "$png" "$windows/png/$(basename "$png")"; then
      pngs=$((pngs + 1))
    else
      fail "$name: $(basename "$png") differs or is missing from the Windows run"
    fi
  done
  local windows_count
  windows_count=$(find "$windows/png" -name '*.png' | wc -l)
  ((pngs > 0 && windows_count == pngs)) ||
    fail "$name: $pngs PNGs alike, the Windows run wrote $windows_count"
  echo "$name: $pngs PNG frames byte-identical"
}

frames=${STICKPUFF_IDENTITY_FRAMES:-20000}
"$native/stickpuff-soak-script" "$frames" 11 >"$work/soak.script"
compare "soak ($frames frames, seed 11)" "$work/soak.script" --every 2500

# The README's example, frame 185 being the picture at the top of the README.
printf '40 -\n70 R\n1 F\n40 -\n30 R\n12 RJ\n' >"$work/readme.script"
compare "README example" "$work/readme.script" --at 185

exit $status
