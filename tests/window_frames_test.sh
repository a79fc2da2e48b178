#!/usr/bin/env bash
# The real window shows exactly the frames the replay tool draws, though the
# game draws and sends only what changed: under Xvfb with a window manager,
# the figure walks right on a long level, the view scrolling, farting on the
# way, with --record. The present probe (tools/pacing) stops the game as it
# begins the frame after each chosen tick, so the window holds that tick's
# frame; xwd reads it. The replay tool then plays the recording and writes
# those ticks as PNG, and the window must show them pixel for pixel (but the
# tick rate in the corner, which a real clock measures). At 1x, at 2x
# (--scale 2), and at 1x with STICKPUFF_FULL_REDRAW=1.
#
#   window_frames_test.sh GAME REPLAY PROBE LEVEL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
quiet_log_lines='^stickpuff-present '  # the probe's own report of each frame
x_test game replay probe level -- "$@"
x_session_start 1920 1080

# Standing (the Right arrow goes down after it), walking, scrolling (the fart
# key goes down), farting (it goes up), and scrolling with two clouds. Every
# key changes while the game is stopped between two known ticks.
ticks=(30 120 220 262 340 420)

# wait_stopped: until the game's process is stopped by the probe.
wait_stopped() {
  for _ in $(seq 400); do
    [ "$(awk '{ print $3 }' "/proc/$game_pid/stat" 2>/dev/null)" = T ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before tick $1"
    sleep 0.025
  done
  fail "the game did not reach tick $1"
}

# run NAME SCALE [ENV...]: plays, shooting the window at each chosen tick.
run() {
  local name=$1 scale=$2
  shift 2
  local list
  list=$(IFS=,; echo "${ticks[*]}")
  env "$@" STICKPUFF_PROBE_STOP_AT="$list" SDL_AUDIODRIVER=dummy LD_PRELOAD="$probe" \
    "$game" --level "$level" --scale "$scale" --record "$work/$name.rec" \
    2>"$work/$name.log" &
  game_pid=$!
  find_game_window
  expect_size $((632 * scale)) $((453 * scale))
  for tick in "${ticks[@]}"; do
    wait_stopped "$tick"
    xwd -silent -id "$wid" >"$work/$name-$tick.xwd"
    case $tick in
      30) xdotool keydown Right ;;
      220) xdotool keydown x ;;
      262) xdotool keyup x ;;
    esac
    kill -CONT "$game_pid"
  done
  xdotool keyup Right
  quit_game
  "$replay" --level "$level" --png "$work/$name" --at "$list" <"$work/$name.rec" ||
    fail "$name: the replay tool could not play the recording"
  for tick in "${ticks[@]}"; do
    python3 "$here/window_pixels.py" compare "$work/$name-$tick.xwd" \
      "$work/$name/frame-$(printf '%06d' "$tick").png" "$scale" 0 0 140 30 >/dev/null ||
      fail "$name: tick $tick in the window is not the replayed frame: $(python3 "$here/window_pixels.py" \
        compare "$work/$name-$tick.xwd" "$work/$name/frame-$(printf '%06d' "$tick").png" \
        "$scale" 0 0 140 30)"
  done
  # The figure walked, the view scrolled and a cloud flew: the ticks taken showed something.
  "$replay" --level "$level" --trace <"$work/$name.rec" >"$work/$name.trace"
  local at_last
  at_last=$(sed -n "${ticks[-1]}p" "$work/$name.trace")
  [[ $at_last =~ col=([0-9]+) ]] && ((BASH_REMATCH[1] > 0)) ||
    fail "$name: the view had not scrolled by tick ${ticks[-1]}: $at_last"
  [[ $at_last =~ clouds=([0-9]+) ]] && ((BASH_REMATCH[1] > 0)) ||
    fail "$name: no cloud by tick ${ticks[-1]}: $at_last"
}

run plain 1
run scaled 2
run whole 1 STICKPUFF_FULL_REDRAW=1
echo "ticks ${ticks[*]} at 1x, at 2x and drawn whole at 1x: the window shows the replayed frames"
