#!/usr/bin/env bash
# A level that comes with the game can be crossed: a run recorded on it, played
# by the replay tool, scrolls the view to the end of the map (col=80, the last
# column the view reaches) and leaves the figure standing inside the map, not
# fallen off it. The recording names its level by fingerprint, so after the
# map is edited the tool refuses it: record a new run across the level.
#
#   level_crossing_test.sh REPLAY LEVEL RECORDING
set -euo pipefail
replay=$1
level=$2
recording=$3
fail() {
  echo "FAIL: $level: $*" >&2
  exit 1
}

status=0
trace=$("$replay" --level "$level" --trace <"$recording" 2>&1) || status=$?
((status == 0)) || fail "the replay tool refused the run (exit $status): $(tail -n1 <<<"$trace")"

scrolled=$(grep -m1 -n ' col=80 ' <<<"$trace" | cut -d: -f1 || true)
[ -n "$scrolled" ] || fail "the view never reached the end of the map: $(tail -n1 <<<"$trace")"

# The last frame: standing (not in the air), feet inside the map's 15 rows and
# the figure inside the 632-pixel view, the view still at the end.
last=$(tail -n1 <<<"$trace")
field() { sed -n "s/.* $1=\([^ ]*\) .*/\1/p" <<<"$last"; }
[ "$(field air)" = 0 ] || fail "the figure is not standing at the end: $last"
[ "$(field col)" = 80 ] || fail "the view left the end of the map again: $last"
awk -v x="$(field X)" -v y="$(field Y)" 'BEGIN { exit !(x >= 0 && x + 32 <= 632 && y + 48 <= 15 * 32) }' ||
  fail "the figure is not on the map in view at the end: $last"
echo "$level: the view reaches the end at frame $scrolled of $(wc -l <<<"$trace"); at the end: $last" |
  cut -c1-200
