#!/usr/bin/env bash
# A level that comes with the game can be finished: a run recorded on it,
# played by the replay tool, reaches the finish at the map's far end, where
# the figure stops for good; it never falls out of the view on the way. The
# recording names its level by fingerprint, so after the map is edited the
# tool refuses it: record a new run across the level.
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
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
trace=$("$replay" --level "$level" --trace --stats <"$recording" 2>"$errors") || status=$?
((status == 0)) || fail "the replay tool refused the run (exit $status): $(tail -n1 "$errors")"

finish=$(sed -n 's/.* finish_tick=\([^ ]*\).*/\1/p' "$errors")
[[ $finish =~ ^[0-9]+$ ]] || fail "the run does not reach the finish: $(tail -n1 <<<"$trace")"

# From the finish on, the figure stands where it reached it: the last frame
# is the finish frame, the figure on the map and seen in the 632-pixel view
# (a run to the right drifts it toward the view's edge, so at least in part),
# the view near the map's end.
last=$(tail -n1 <<<"$trace")
field() { sed -n "s/.* $1=\([^ ]*\) .*/\1/p" <<<"$last"; }
awk -v x="$(field X)" -v y="$(field Y)" 'BEGIN { exit !(x + 32 > 0 && x < 632 && y + 48 <= 15 * 32) }' ||
  fail "the figure is not on the map in view at the finish: $last"
(("$(field col)" >= 70)) || fail "the finish is not at the far end: $last"
! grep -q ' Y=\(4[6-9][0-9]\|[5-9][0-9][0-9]\)' <<<"$trace" ||
  fail "the figure fell out of the view on the way"
echo "$level: finished in $finish ticks; at the finish: $last" | cut -c1-200
