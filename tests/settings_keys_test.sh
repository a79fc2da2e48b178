#!/usr/bin/env bash
# The player's keys, pause and volume in the real game under Xvfb with a
# window manager, keys sent by xdotool as from a keyboard:
#   - a settings file binds walking right to D and jumping to the key in W's
#     place: D walks, the Right arrow no longer does, W jumps and Z no longer
#     does, and the replay tool's trace of the run is the game's;
#   - P pauses with the Right arrow held: no tick for a second, the window
#     shows the frame of the last tick with a notice, P again goes on; the
#     replay tool's trace of the recording is the game's, line for line;
#   - the volume keys step the sound as SDL's disk driver records it: a jump
#     at half volume is the one at full, sample for sample, halved; muted,
#     nothing is heard; and the settings file keeps the volume and the mute.
#
#   settings_keys_test.sh GAME REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
x_test game replay -- "$@"
x_session_start 1024 768
settings=$XDG_CONFIG_HOME/stickpuff/settings.ini
mkdir -p "$(dirname "$settings")"

hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}
lines() { wc -l <"$work/$1.trace"; }
last_x() { tail -n1 "$work/$1.trace" | sed 's/.* X=\([^ ]*\) .*/\1/'; }
jumps() { grep -c 'snd=jump' "$work/$1.trace" || true; }
# start NAME OPTION...: the game with a trace and a recording named after
# NAME, once its window has the keyboard and the player stands on the floor.
start() {
  local name=$1
  shift
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$game" --trace "$work/$name.trace" --record "$work/$name.rec" "$@" 2>"$work/$name.log" &
  game_pid=$!
  find_game_window
  for _ in $(seq 100); do
    [ -s "$work/$name.trace" ] && [ "$(lines "$name")" -ge 60 ] && break
    sleep 0.05
  done
}
# replays NAME: the replay tool's trace of the recording is the game's.
replays() {
  "$replay" --trace <"$work/$1.rec" >"$work/$1.replayed" || fail "$1: the replay tool refused the recording"
  cmp -s "$work/$1.trace" "$work/$1.replayed" ||
    fail "$1: the replay tool's trace differs: $(diff "$work/$1.trace" "$work/$1.replayed" | head -n4)"
}

# ---- keys of the player's choosing ----
cat >"$settings" <<'INI'
; mine
[keys]
walk_right = D, Keypad 6
jump = @W
INI
start rebound
x0=$(last_x rebound)
hold Right 0.6
sleep 0.1
x1=$(last_x rebound)
[ "$x0" = "$x1" ] || fail "the Right arrow still walks after the settings gave walking right to D ($x0 -> $x1)"
hold d 0.6
sleep 0.1
x2=$(last_x rebound)
awk -v a="$x1" -v b="$x2" 'BEGIN { exit !(b > a + 30) }' || fail "D, bound to walk right, did not walk ($x1 -> $x2)"
hold z 0.2
sleep 0.6
[ "$(jumps rebound)" = 0 ] || fail "Z still jumps after the settings gave jumping to W's place"
hold w 0.2
sleep 0.2
[ "$(jumps rebound)" -ge 1 ] || fail "the key in W's place did not jump"
quit_game
replays rebound
grep -qx '; mine' "$settings" || fail "the game wrote over the player's settings without a change"
echo "rebound: D walks ($x1 -> $x2) and Right does not; W jumps and Z does not; the trace replays"

# ---- pause ----
start paused
xdotool keydown Right
sleep 0.4
xdotool key p
sleep 0.3
paused_at=$(lines paused)
tick=$(tail -n1 "$work/paused.trace" | sed 's/^frame=\([0-9]*\) .*/\1/')
xwd -silent -id "$wid" >"$work/paused.xwd"
sleep 1
xdotool keyup Right
sleep 0.2
[ "$(lines paused)" = "$paused_at" ] || fail "$(($(lines paused) - paused_at)) ticks while paused"
xdotool key p
sleep 0.4
resumed=$(lines paused)
((resumed > paused_at + 10)) || fail "P again did not go on ($paused_at ticks, then $resumed)"
hold Left 0.3
quit_game
replays paused
"$replay" --png "$work/paused-frames" --at "$tick" <"$work/paused.rec" ||
  fail "the replay tool could not draw tick $tick"
python3 "$here/window_pixels.py" compare "$work/paused.xwd" \
  "$work/paused-frames/frame-$(printf '%06d' "$tick").png" 1 0 0 140 100 ||
  fail "the paused window does not show the frame of tick $tick, the last before the pause"
dark=$(python3 "$here/window_pixels.py" dark "$work/paused.xwd" 0 60 140 35)
((dark > 40)) || fail "the paused frame does not say so ($dark dark pixels where the notice goes)"
echo "paused at tick $tick for a second with Right held: no tick, the window shows tick $tick" \
  "saying so; went on; the trace of the run with the pause replays"

# ---- volume ----
rm "$settings"  # the default keys again
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start volume
hold z 0.1               # a jump at full volume
sleep 1.2
for _ in 1 2 3 4 5; do xdotool key minus; done
sleep 0.1
hold z 0.1               # at 50
sleep 1.2
xdotool key m
sleep 0.1
hold z 0.1               # muted
sleep 1.2
quit_game
grep -qx 'volume = 50' "$settings" || fail "the settings file does not keep the volume: $(cat "$settings")"
grep -qx 'muted = yes' "$settings" || fail "the settings file does not keep the sound off"
python3 - "$work/sound.raw" <<'PY' || fail "the volume steps are not in the recorded sound"
import struct, sys
data = open(sys.argv[1], 'rb').read()
left = struct.unpack('<%dh' % (len(data) // 2), data)[0::2]  # the channels carry one mix
# Each sound starts with a buffer of 512 frames; bursts are runs of such
# buffers with anything but silence in them.
buffers = [left[i:i + 512] for i in range(0, len(left) - 511, 512)]
bursts, current = [], None
for i, b in enumerate(buffers):
    if any(b):
        current = current or [i, i]
        current[1] = i
    elif current:
        bursts.append(current)
        current = None
if current:
    bursts.append(current)
assert len(bursts) == 2, f'{len(bursts)} stretches of sound, expected 2 (the muted jump unheard): {bursts}'
# A held jump key starts the jump sound on two ticks; the second start comes
# a tick or more later, so each burst's first buffer holds the first alone.
full = left[bursts[0][0] * 512:(bursts[0][0] + 1) * 512]
half = left[bursts[1][0] * 512:(bursts[1][0] + 1) * 512]
expected = tuple(int(s * 50 / 100) for s in full)  # toward zero, as the mixer divides
assert any(full), 'nothing in the first buffer'
assert half == expected, 'the second jump is not the first halved, sample for sample: ' + str(
    next((i, f, h) for i, (f, h) in enumerate(zip(full, half)) if int(f * 50 / 100) != h))
# At 100 the two overlapping starts clip, as they always did; at 50 they do not.
peaks = [max(map(abs, left[a * 512:(b + 1) * 512])) for a, b in bursts]
print(f'jump at 100: peak {peaks[0]}; at 50: peak {peaks[1]}, its first '
      'buffer the first jump halved, sample for sample; muted: silence')
PY
echo "volume: five steps down halve the jump's samples exactly; M silences it; the file keeps both"
