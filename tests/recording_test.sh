#!/usr/bin/env bash
# The window game and the headless replay are one game. Under Xvfb (with a
# window manager) the real game is played with keys sent by xdotool for a few
# seconds with --record and --trace, Backspace starting the level again once;
# stickpuff-replay --trace on the recording must print the game's trace line
# for line. While the game still runs, the
# runs that have ended are already in the recording. The recording is then played
# back with --play in a 2x window that starts fullscreen and is switched with
# F11 and Alt+Enter, with keys pressed that must be ignored: the first ticks
# give the same trace again, and after the recording's end live input (nothing
# held) takes over, as the replay tool shows when the idle ticks are added.
#
#   recording_test.sh GAME REPLAY
set -euo pipefail
. "$(dirname "$0")/x_session.sh"
x_test game replay -- "$@"
x_session_start 1920 1080

# hold KEY SECONDS
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}
runs() { grep -vc '^#' "$1" || true; }
ticks() { awk '!/^#/ { n += $1 } END { print n + 0 }' "$1"; }

# ---- record ----
SDL_AUDIODRIVER=dummy "$game" --record "$work/play.rec" --trace "$work/game.trace" \
  2>"$work/record.log" &
game_pid=$!
find_game_window
# The game is ticking before the first key goes down.
for _ in $(seq 100); do
  [ "$(wc -l <"$work/game.trace")" -ge 5 ] && break
  sleep 0.1
done
hold Right 0.9                       # walk right
xdotool keydown Right
hold z 0.3                           # jump while walking
xdotool keyup Right
hold x 0.8                           # fart: the animation, then a cloud
sleep 0.3
hold Left 0.5
xdotool key BackSpace                # start again: noted in the recording
sleep 0.3
hold Right 0.4
# Every run that has ended is on disk while the game still runs.
for _ in $(seq 60); do
  [ "$(runs "$work/play.rec")" -ge 4 ] && break
  sleep 0.05
done
[ "$(runs "$work/play.rec")" -ge 4 ] ||
  fail "runs that have ended are not in the recording while the game runs: $(cat "$work/play.rec")"
quit_game
head -n1 "$work/play.rec" | grep -q '^# stickpuff [0-9.]* recording' ||
  fail "no header line naming the version: $(head -n1 "$work/play.rec")"
grep -qx 'restart' "$work/play.rec" || fail "Backspace is not in the recording as a restart"
sed -n 2p "$work/play.rec" | grep -q '^# level sha256:[0-9a-f]\{64\} classic$' ||
  fail "the second line does not name the level: $(sed -n 2p "$work/play.rec")"
recorded=$(ticks "$work/play.rec")
[ "$(wc -l <"$work/game.trace")" = "$recorded" ] ||
  fail "the trace has $(wc -l <"$work/game.trace") lines, the recording $recorded ticks"
for seen in 'snd=jump' ' fart=1 ' 'clouds=1 ' ' face=0 '; do
  grep -q -- "$seen" "$work/game.trace" || fail "the keys did not reach the game: no '$seen' in the trace"
done
places=$(awk '{ print $2 }' "$work/game.trace" | sort -u | wc -l)
((places > 20)) || fail "the keys did not reach the game: the player stood at $places places"

"$replay" --trace <"$work/play.rec" >"$work/replay.trace"
cmp -s "$work/game.trace" "$work/replay.trace" ||
  fail "the replay tool's trace differs from the game's: $(diff "$work/game.trace" "$work/replay.trace" | head -n4)"
echo "recorded $recorded ticks in $(runs "$work/play.rec") runs; the replay tool's trace is the game's, line for line"

# ---- play back, switching views, with keys that must be ignored ----
SDL_AUDIODRIVER=dummy "$game" --play "$work/play.rec" --trace "$work/played.trace" \
  --scale 2 --fullscreen 2>"$work/play.log" &
game_pid=$!
find_game_window
expect_size 1920 1080
hold Left 0.3
xdotool key F11
expect_size 1264 906
hold x 0.3
xdotool key alt+Return
expect_size 1920 1080
# Past the recording's end, with nothing held.
for _ in $(seq 400); do
  [ "$(wc -l <"$work/played.trace")" -gt $((recorded + 20)) ] && break
  sleep 0.05
done
quit_game
played=$(wc -l <"$work/played.trace")
((played > recorded)) || fail "the playback stopped after $played ticks"
head -n "$recorded" "$work/played.trace" | cmp -s - "$work/game.trace" ||
  fail "playback in other views did not give the recorded trace: $(head -n "$recorded" "$work/played.trace" | diff - "$work/game.trace" | head -n4)"
{ cat "$work/play.rec"; echo "$((played - recorded)) -"; } | "$replay" --trace >"$work/tail.trace"
cmp -s "$work/played.trace" "$work/tail.trace" ||
  fail "after the recording, live input did not take over: $(diff "$work/played.trace" "$work/tail.trace" | head -n4)"
echo "played back fullscreen, at 2x and fullscreen again: the same $recorded ticks, then $((played - recorded)) live ones"
