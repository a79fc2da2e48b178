#!/usr/bin/env bash
# error_box_test.sh GAME.exe WINE_PREFIX
#
# A windowed program has no console, so on Windows an error at start-up shows
# in a message box as well as on standard error: asked for a video driver that
# does not exist, the game shows the box "stickpuff", waits for the player to
# close it, and then ends with status 1 and the one line a Linux build prints.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
x_test game base_prefix -- "$@"

start_display
start_wine_session "$base_prefix"

SDL_VIDEODRIVER=no-such-driver "$wine" "$game" >"$work/stdout.log" 2>"$work/stderr.log" &
game_pid=$!
find_window '^stickpuff$' 30  # the message box; Wine takes its time
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while its message box was up"

xdotool windowfocus --sync "$wid"
xdotool key Return
wait_game_end 5
[ -n "$game_status" ] || fail "still running after the message box was closed"
[ "$game_status" = 1 ] || fail "exit status $game_status, expected 1"
message=$(cat "$work/stderr.log")
[ "$(wc -l <"$work/stderr.log")" = 1 ] || fail "not one line on standard error"
[[ $message == "stickpuff: cannot open a display: "* ]] || fail "unexpected message: $message"
echo "message box shown and closed with Return; status 1; stderr: $message"
