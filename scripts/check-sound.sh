#!/usr/bin/env bash
# Plays the real game under Xvfb on several SDL audio drivers: presses jump,
# then holds fart, then ends the game with SIGTERM (which SDL turns into a
# close). For each driver prints the exit status and anything written to
# standard error; for SDL's disk driver also the spans of time in which the
# recorded output was not silent.
#
#   scripts/check-sound.sh [path/to/stickpuff] [display number]
#
# Needs Xvfb, xdotool and python3. Drivers: dummy (a device that plays
# nowhere), nonexistent (SDL's audio cannot start), the machine's own default
# and disk (the output recorded to a file).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/stickpuff}
display=:${2:-88}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

play() {
  local driver=$1
  env DISPLAY="$display" ${driver:+SDL_AUDIODRIVER=$driver} SDL_DISKAUDIOFILE="$work/out.raw" \
    "$game" >/dev/null 2>"$work/stderr" &
  local pid=$!
  sleep 2
  local window
  window=$(DISPLAY="$display" xdotool search --name Form1 | head -1)
  DISPLAY="$display" xdotool windowfocus --sync "$window"
  sleep 0.3
  DISPLAY="$display" xdotool keydown z; sleep 0.2; DISPLAY="$display" xdotool keyup z; sleep 1.0
  DISPLAY="$display" xdotool keydown x; sleep 1.6; DISPLAY="$display" xdotool keyup x; sleep 1.5
  kill -TERM "$pid"
  wait "$pid"
  local status=$?
  echo "driver ${driver:-(default)}: exit $status, standard error: [$(tr '\n' ' ' <"$work/stderr")]"
}

play dummy
play nonexistent
play ""
play disk
python3 - "$work/out.raw" <<'EOF'
import array, sys
samples = array.array('h')
samples.frombytes(open(sys.argv[1], 'rb').read())
rate, channels, window = 44100, 2, 441  # what the game asks the disk driver for; 10 ms windows
frames = len(samples) // channels
sounding = [any(samples[i * window * channels:(i + 1) * window * channels]) for i in range(frames // window)]
spans, start = [], None
for i, on in enumerate(sounding + [False]):
    if on and start is None:
        start = i
    if not on and start is not None:
        spans.append(f"{start / 100:.2f}-{i / 100:.2f} s")
        start = None
print(f"disk recording: {frames / rate:.2f} s, sounding {', '.join(spans) or 'never'}")
EOF
