#!/usr/bin/env bash
# The real window shows exactly the frames the replay tool draws, though the
# game draws and sends only what changed: under Xvfb with a window manager,
# the figure walks right on a long level, the view scrolling, farting on the
# way, with --record. The present probe (tools/pacing) stops the game as it
# begins the frame after each chosen tick, so the window holds that tick's
# frame; xwd reads it. The replay tool then plays the recording and writes
# those ticks as PNG, and the window must show them pixel for pixel (but the
# tick rate in the corner, which a real clock measures). At 1x, at 2x
# (--scale 2), and at 1x with STICKPUFF_FULL_REDRAW=1. Last, racing a ghost
# (--ghost): the window shows the replay tool's --ghost frames, until G hides
# the ghost, and from then on its frames without one.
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

# The run raced: it sets off at once, waits for the figure from tick 100 to
# 200, so that the figure walks into it and past it, and goes on behind.
printf '# a ghost to race\n100 R\n100 -\n300 R\n' >"$work/ghost.txt"
# The tick after which G hides the ghost.
hide_after=262

# run NAME SCALE [ENV...]: plays, shooting the window at each chosen tick.
# With `raced` set to a run's file, the game races it, and G hides it after
# tick $hide_after.
raced=
run() {
  local name=$1 scale=$2
  shift 2
  local list
  list=$(IFS=,; echo "${ticks[*]}")
  local race=()
  [ -n "$raced" ] && race=(--ghost "$raced")
  env "$@" STICKPUFF_PROBE_STOP_AT="$list" SDL_AUDIODRIVER=dummy LD_PRELOAD="$probe" \
    "$game" --level "$level" --scale "$scale" --record "$work/$name.rec" "${race[@]}" \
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
    if [ -n "$raced" ] && ((tick == hide_after)); then xdotool key g; fi
    kill -CONT "$game_pid"
  done
  xdotool keyup Right
  quit_game
  "$replay" --level "$level" --png "$work/$name" --at "$list" <"$work/$name.rec" ||
    fail "$name: the replay tool could not play the recording"
  if [ -n "$raced" ]; then
    "$replay" --level "$level" --ghost "$raced" --png "$work/$name-ghost" --at "$list" \
      <"$work/$name.rec" || fail "$name: the replay tool could not race the ghost"
  fi
  local frame skip
  for tick in "${ticks[@]}"; do
    frame="$work/$name/frame-$(printf '%06d' "$tick").png"
    # The tick rate in the corner, which a real clock measures.
    skip=(140 30)
    if [ -n "$raced" ]; then
      if ((tick <= hide_after)); then
        frame="$work/$name-ghost/frame-$(printf '%06d' "$tick").png"
      else
        # The notice that the ghost is hidden, which the real clock times too.
        skip=(320 95)
      fi
    fi
    python3 "$here/window_pixels.py" compare "$work/$name-$tick.xwd" "$frame" "$scale" 0 0 \
      "${skip[@]}" >/dev/null ||
      fail "$name: tick $tick in the window is not the replayed frame: $(python3 "$here/window_pixels.py" \
        compare "$work/$name-$tick.xwd" "$frame" "$scale" 0 0 "${skip[@]}")"
  done
  if [ -n "$raced" ]; then
    # The ghost showed: while it was raced its frames were not the plain ones.
    for tick in "${ticks[@]}"; do
      ((tick <= hide_after)) || continue
      cmp -s "$work/$name/frame-$(printf '%06d' "$tick").png" \
        "$work/$name-ghost/frame-$(printf '%06d' "$tick").png" &&
        fail "$name: no ghost drawn at tick $tick"
    done
  fi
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
raced="$work/ghost.txt" run ghost 1
echo "ticks ${ticks[*]} at 1x, at 2x, drawn whole at 1x and racing a ghost: the window shows the replayed frames"
