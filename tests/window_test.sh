#!/usr/bin/env bash
# The real game in a real window under Xvfb: the window "Form1" with a 632 × 453
# client area shows the sky and the floor, and Escape ends the process with
# status 0 within a second.
#
#   window_test.sh GAME
set -euo pipefail
. "$(dirname "$0")/x_session.sh"
x_test game -- "$@"
x_session_start 1024 768

SDL_AUDIODRIVER=dummy "$game" 2>"$work/game.log" &
game_pid=$!
find_game_window
info=$(xwininfo -id "$wid" 2>&1) || fail "window $wid vanished: $info"
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
[ "$width" = 632 ] && [ "$height" = 453 ] || fail "client area is ${width}x${height}, not 632x453"

# The stick figure as the window's icon: 64 × 64, with transparent corners
# and an opaque figure (ARGB words, as X11 keeps them).
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON 2>&1) || fail "no window icon: $icon"
python3 - "$icon" <<'PY' || fail "the window icon is not the 64 x 64 stick figure: ${icon:0:80}"
import sys
values = [int(v) for v in sys.argv[1].split('=', 1)[1].replace(' ', '').split(',')]
width, height, argb = values[0], values[1], values[2:]
assert (width, height) == (64, 64) and len(argb) == 64 * 64, (width, height, len(argb))
assert argb[0] >> 24 == 0, 'corner not transparent'
assert sum(1 for v in argb if v >> 24 == 255) > 64, 'no opaque figure'
PY

sleep 1  # let the player fall and a few dozen frames show
xwd -silent -id "$wid" >"$work/shot.xwd"
# Read pixels straight from the XWD dump: a 100-byte-plus header, then 32-bit pixels.
pixel() {
  python3 - "$work/shot.xwd" "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
header_size, = struct.unpack('>I', data[0:4])
width, height = struct.unpack('>II', data[16:24])
bytes_per_line, = struct.unpack('>I', data[48:52])
ncolors, = struct.unpack('>I', data[76:80])
byte_order, = struct.unpack('>I', data[28:32])
x, y = int(sys.argv[2]), int(sys.argv[3])
offset = header_size + ncolors * 12 + y * bytes_per_line + x * 4
value = struct.unpack('<I' if byte_order == 0 else '>I', data[offset:offset + 4])[0]
print((value >> 16) & 255, (value >> 8) & 255, value & 255)
PY
}
read -r r g b <<<"$(pixel 400 100)"
[ "$b" -gt 150 ] && [ "$b" -gt "$r" ] || fail "no sky at (400, 100): $r $g $b"
read -r r g b <<<"$(pixel 400 330)"
[ "$g" -gt "$b" ] || fail "no grass floor at (400, 330): $r $g $b"

# The window has the keyboard focus (find_game_window); the keys go through
# XTEST like a real keyboard's.
quit_game 1 shift+Escape
echo "window ${width}x${height}, sky and floor seen, Shift+Escape closed it in ${waited_ms} ms"
