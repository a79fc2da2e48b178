#!/usr/bin/env bash
# window_test.sh GAME.exe WINE_PREFIX
#
# The Windows game in a real window, under Wine on Xvfb: the window "Form1"
# with a 632 x 453 client area shows the sky and the floor and has the stick
# figure as its icon; the player stands still untouched and walks right while
# the Right arrow is held (keys sent by xdotool, as from a keyboard); Escape
# ends the program with status 0; and with no sound device (Wine has none here)
# it plays silently with nothing on standard output or error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_display.sh"
x_test game base_prefix -- "$@"
pixels() { python3 "$here/xwd_pixels.py" "$@"; }

start_display
start_wine_session "$base_prefix"

started=$(date +%s%N)
"$wine" "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window '^Form1$' 30  # Wine takes its time
shown_ms=$((($(date +%s%N) - started) / 1000000))
info=$(xwininfo -id "$wid" 2>&1) || fail "window $wid vanished: $info"
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
[ "$width" = 632 ] && [ "$height" = 453 ] || fail "client area is ${width}x${height}, not 632x453"

# Wine hands the window's icons to X, in the sizes it picks: each must be the
# stick figure, an opaque figure with transparent corners (ARGB words).
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON 2>&1) || fail "no window icon: $icon"
icon_sizes=$(
  python3 - "$icon" <<'PY'
import sys
values = [int(v) for v in sys.argv[1].split('=', 1)[1].replace(' ', '').split(',')]
sizes = []
while values:
    width, height = values[0], values[1]
    argb, values = values[2:2 + width * height], values[2 + width * height:]
    assert len(argb) == width * height > 0, (width, height)
    corners = [argb[0], argb[width - 1], argb[-width], argb[-1]]
    assert all(v >> 24 == 0 for v in corners), f'{width}x{height}: corners not transparent'
    assert sum(1 for v in argb if v >> 24 == 255) > width, f'{width}x{height}: no opaque figure'
    sizes.append(f'{width}x{height}')
print(' '.join(sizes))
PY
) || fail "the window icon is not the stick figure: ${icon:0:80}"

sleep 1  # the player falls onto the floor
xdotool windowfocus --sync "$wid"
xwd -silent -id "$wid" >"$work/still-1.xwd"
read -r r g b <<<"$(pixels pixel "$work/still-1.xwd" 400 100)"
[ "$b" -gt 150 ] && [ "$b" -gt "$r" ] || fail "no sky at (400, 100): $r $g $b"
read -r r g b <<<"$(pixels pixel "$work/still-1.xwd" 400 330)"
[ "$g" -gt "$b" ] || fail "no grass floor at (400, 330): $r $g $b"
sleep 0.5
xwd -silent -id "$wid" >"$work/still-2.xwd"
read -r still _ <<<"$(pixels shift "$work/still-1.xwd" "$work/still-2.xwd")"
((still > -10 && still < 10)) || fail "the player moved ${still} px with no key held"

xdotool keydown Right
sleep 1
xdotool keyup Right
xwd -silent -id "$wid" >"$work/walked.xwd"
read -r walked changed <<<"$(pixels shift "$work/still-2.xwd" "$work/walked.xwd")"
((walked > 50)) || fail "holding Right for 1 s moved the player ${walked} px (${changed} pixels changed)"

# Closing takes about 2 s here, against well under 1 s on Linux: with no window
# manager on Xvfb, Wine waits that long for one to withdraw the window as it
# is destroyed. So 5 s are allowed.
quit_game 5
[ ! -s "$work/game.log" ] || fail "the game wrote to its standard output or error"
echo "window ${width}x${height} shown in ${shown_ms} ms with the stick figure icon ($icon_sizes);" \
  "sky and floor seen; still ${still} px untouched, ${walked} px right in 1 s of Right;" \
  "Escape ended it with status 0 in ${waited_ms} ms; nothing printed"
