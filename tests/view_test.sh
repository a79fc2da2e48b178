#!/usr/bin/env bash
# The scaled and fullscreen views of the real game under Xvfb on a 1920 x 1080
# screen with a window manager, and --mute. The game's process is stopped for
# a moment, the window's pixels are read with xwd, and the trace tells which
# tick the window shows; the replay tool draws that same tick headless, and the
# window must show it enlarged, pixel for pixel:
#   --scale 2: a 1264 x 906 window, every frame pixel a 2 x 2 block;
#   F11: fullscreen, the frame at 2x centred on black at (328, 87); F11 again:
#   the 1264 x 906 window. Without --scale: 632 x 453, F11 gives fullscreen at
#   2x, and F11 again the window with the drawing surface still 632 x 453.
#   --mute: SDL's disk sound driver never writes its file; without it, it does.
#
#   view_test.sh GAME REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
x_test game replay -- "$@"
x_session_start 1920 1080
root_window=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# start NAME OPTION...: runs the game with a trace and a recording named after NAME.
start() {
  local name=$1
  shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" \
    "$game" --trace "$work/$name.trace" --record "$work/$name.rec" "$@" 2>"$work/$name.log" &
  game_pid=$!
  find_game_window
}

# shoot NAME SHOT: stops the game's process, dumps its window to SHOT.xwd and
# notes in SHOT.tick the last tick the trace has; then lets it go on. Caught
# between presenting a tick and tracing it, the window shows the tick after.
shoot() {
  local name=$1 shot=$2
  sleep 0.4  # some ticks in this view
  kill -STOP "$game_pid"
  sleep 0.1
  tail -n1 "$work/$name.trace" | sed 's/^frame=\([0-9]*\) .*/\1/' >"$work/$shot.tick"
  xwd -silent -id "$wid" >"$work/$shot.xwd"
  kill -CONT "$game_pid"
}

# The scaled window, muted.
start scaled --scale 2 --mute
expect_size 1264 906
shoot scaled scaled-window
xdotool key F11
expect_size 1920 1080
shoot scaled scaled-fullscreen
xdotool key F11
expect_size 1264 906
quit_game
[ ! -e "$work/scaled.raw" ] || fail "--mute opened the sound device"

# The plain window, with sound.
start plain --reset-settings  # the defaults again: the scaled run above is kept
expect_size 632 453
sleep 0.4
xdotool key F11
expect_size 1920 1080
shoot plain plain-fullscreen
xdotool key F11
expect_size 632 453
shoot plain plain-back
quit_game
[ -s "$work/plain.raw" ] || fail "without --mute the sound device was not opened"

# Nothing was held in either run, so "<tick> -" replays the shown tick headless.
for name in scaled plain; do
  grep -v '^#' "$work/$name.rec" | grep -qv ' -$' && fail "$name: keys were held: $(cat "$work/$name.rec")"
done
compare() {
  local shot=$1 scale=$2 x=$3 y=$4 tick
  tick=$(cat "$work/$shot.tick")
  printf '%s -\n' $((tick + 1)) | "$replay" --png "$work/$shot" --at "$tick,$((tick + 1))" ||
    fail "$shot: the replay tool could not draw ticks $tick and $((tick + 1))"
  # The tick rate in the top-left corner is measured on a real clock: not compared.
  python3 "$here/window_pixels.py" compare "$work/$shot.xwd" \
    "$work/$shot/frame-$(printf '%06d' "$tick").png,$work/$shot/frame-$(printf '%06d' $((tick + 1))).png" \
    "$scale" "$x" "$y" 140 30 ||
    fail "$shot (tick $tick) is not the headless frame at ${scale}x at ($x, $y)"
}
compare scaled-window 2 0 0
compare scaled-fullscreen 2 328 87
compare plain-fullscreen 2 328 87
compare plain-back 1 0 0
echo "2x window, fullscreen at 2x centred (from it and from the plain window), plain window after" \
  "fullscreen: all pixels as drawn headless"
