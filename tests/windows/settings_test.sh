#!/usr/bin/env bash
# settings_test.sh GAME.exe WINE_PREFIX
#
# The Windows game's settings under Wine on Xvfb:
#   - its settings file is %APPDATA%\stickpuff\settings.ini, as SDL finds the
#     folder: --list-keys names it, and the game takes the keys from it there;
#   - with Windows' display scaling at 200% (192 dots per inch) and nothing
#     kept, the per-monitor DPI-aware game opens at 2x, 1264 x 906, every
#     pixel of the frame a crisp 2 x 2 block of the screen's;
#   - it keeps --scale 3 in that file when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_display.sh"
x_test game base_prefix -- "$@"
pixels() { python3 "$here/xwd_pixels.py" "$@"; }

x_server_start 1920 1080  # room for a 2x window: a scale that does not fit is lowered
start_wine_session "$base_prefix"
appdata=$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
[[ $appdata == *:\\* ]] || fail "no %APPDATA% under Wine: '$appdata'"
# C:\users\me\AppData\Roaming is drive_c/users/me/AppData/Roaming in the prefix.
folder=$WINEPREFIX/drive_c/$(tr '\\' / <<<"${appdata#?:\\}")/stickpuff
mkdir -p "$folder"
printf '[keys]\r\njump = @W\r\n' >"$folder/settings.ini"

"$wine" "$game" --list-keys >"$work/list.out" 2>"$work/list.log" || fail "--list-keys failed"
grep -qF "settings file: $appdata\\stickpuff\\settings.ini" "$work/list.out" ||
  fail "--list-keys does not name %APPDATA%\\stickpuff\\settings.ini: $(head -n1 "$work/list.out")"
grep -q '^jump = @W' "$work/list.out" || fail "the keys were not taken from the file: $(cat "$work/list.out")"
[ ! -s "$work/list.log" ] || fail "a good settings file was complained about"
rm "$folder/settings.ini"
echo "%APPDATA%\\stickpuff\\settings.ini is the file ($appdata), and its keys are taken"

# Windows' display scaling at 200%.
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
  fail "could not set the display scaling"
"$wine" "$game" >"$work/dpi.log" 2>&1 &
game_pid=$!
find_window '^Form1$' 30
sleep 1.5
info=$(xwininfo -id "$wid")
size=$(awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }' <<<"$info")
[ "$size" = 1264x906 ] || fail "at 192 dpi the window is $size, not 1264x906"
xwd -silent -id "$wid" >"$work/dpi.xwd"
mixed=$(pixels blocks "$work/dpi.xwd" 2)
((mixed == 0)) || fail "$mixed blocks of 2 x 2 screen pixels are not one frame pixel"
xdotool windowfocus --sync "$wid"
quit_game 5
[ ! -e "$folder/settings.ini" ] || fail "the display's own scale was written as the player's"
echo "200%: the window opened at 1264 x 906, every frame pixel a 2 x 2 block"

"$wine" "$game" --scale 3 >"$work/scale3.log" 2>&1 &
game_pid=$!
find_window '^Form1$' 30
xdotool windowfocus --sync "$wid"
quit_game 5
grep -q '^scale = 3' "$folder/settings.ini" || fail "--scale 3 was not kept: $(cat "$folder/settings.ini" 2>&1)"
echo "--scale 3 kept in %APPDATA%\\stickpuff\\settings.ini"
