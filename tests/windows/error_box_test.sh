#!/usr/bin/env bash
# error_box_test.sh GAME.exe WINE_PREFIX
#
# A windowed program has no console, so on Windows an error at start-up shows
# in a message box as well as on standard error: asked for a video driver that
# does not exist, the game shows the box "stickpuff", waits for the player to
# close it, and then ends with status 1 and the one line a Linux build prints.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1 base_prefix=$2
work=$(mktemp -d)
. "$here/wine_display.sh"
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  stop_all
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/game: /' "$work/stderr" >&2
  exit 1
}

start_display "$work"
start_wine_session "$base_prefix"

SDL_VIDEODRIVER=no-such-driver "$wine" "$game" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
find_window '^stickpuff$' 30  # the message box; Wine takes its time
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while its message box was up"

xdotool windowfocus --sync "$wid"
xdotool key Return
status=""
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid" && status=0 || status=$?
    break
  fi
  sleep 0.05
done
[ -n "$status" ] || fail "still running after the message box was closed"
game_pid=""
[ "$status" = 1 ] || fail "exit status $status, expected 1"
message=$(cat "$work/stderr")
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "not one line on standard error"
[[ $message == "stickpuff: cannot open a display: "* ]] || fail "unexpected message: $message"
echo "message box shown and closed with Return; status 1; stderr: $message"
