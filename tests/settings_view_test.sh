#!/usr/bin/env bash
# The view the game ends with is the one it starts with, under Xvfb with a
# window manager on a 1920 x 1080 screen:
#   --scale 2 once, then a plain start opens at 2x; F11 there and quit, and
#   the next start is fullscreen; F11 back to the 2x window and quit, and the
#   file says so; --scale 1 is kept as well, and --reset-settings writes the
#   defaults back (a plain 632 x 453 window that follows resizing).
#   A settings folder that cannot be made: the game plays, quits with status
#   0, and says once that the settings will not be kept.
#   On a screen of 192 dots per inch (200%) with nothing kept, the window
#   opens at 2x, every pixel of the frame a 2 x 2 block, and nothing is
#   written (the scale came from the display, not from the player).
#
#   settings_view_test.sh GAME REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
x_test game replay -- "$@"
x_session_start 1920 1080
settings=$XDG_CONFIG_HOME/stickpuff/settings.ini

# start NAME OPTION...
start() {
  local name=$1
  shift
  SDL_AUDIODRIVER=dummy "$game" --trace "$work/$name.trace" "$@" 2>"$work/$name.log" &
  game_pid=$!
  find_game_window
}
kept() { grep -qx "$1" "$settings" || fail "the settings file does not say '$1': $(cat "$settings" 2>&1)"; }

start scale2 --scale 2
expect_size 1264 906
quit_game
kept 'scale = 2'
kept 'fullscreen = no'

start plain-after-scale2
expect_size 1264 906
xdotool key F11
expect_size 1920 1080
quit_game
kept 'fullscreen = yes'

start plain-after-fullscreen
expect_size 1920 1080
xdotool key F11
expect_size 1264 906
quit_game
kept 'scale = 2'
kept 'fullscreen = no'

start scale1 --scale 1
expect_size 632 453
quit_game
kept 'scale = 1'

start reset --reset-settings
expect_size 632 453
quit_game
kept 'scale = auto'
defaults=$("$game" --settings "$work/defaults.ini" --reset-settings --list-keys >/dev/null && cat "$work/defaults.ini")
[ "$(cat "$settings")" = "$defaults" ] || fail "--reset-settings did not leave the defaults: $(diff <(echo "$defaults") "$settings")"
# The game's own lines begin with its name (a sanitizer build's leak
# checker may add lines of its own).
for name in scale2 plain-after-scale2 plain-after-fullscreen scale1 reset; do
  ! grep -q '^stickpuff:' "$work/$name.log" || fail "$name: the game said something: $(cat "$work/$name.log")"
done
echo "--scale 2 kept and used, fullscreen kept and left, --scale 1 kept, --reset-settings back to the defaults"

# ---- a settings folder that cannot be made ----
echo "a file where the settings folder would be" >"$work/not-a-folder"
XDG_CONFIG_HOME="$work/not-a-folder" start unwritable --scale 2
xdotool key minus
sleep 0.1
xdotool key minus
sleep 0.1
quit_game
[ "$(grep -c '^stickpuff:' "$work/unwritable.log")" = 1 ] &&
  grep -q '^stickpuff: the settings will not be kept: cannot make the folder' "$work/unwritable.log" ||
  fail "not one line saying the settings will not be kept: $(cat "$work/unwritable.log")"
mv "$work/unwritable.log" "$work/unwritable.said"
echo "an unwritable settings folder: played, said once: $(grep '^stickpuff:' "$work/unwritable.said")"

# ---- a high-DPI screen ----
x_session_stop
rm -rf "$XDG_CONFIG_HOME"
x_session_start 1920 1080 192
# Xvfb's RandR output has no physical size, from which SDL would take the
# screen's dots per inch; without RandR, SDL takes them from the screen.
SDL_VIDEO_X11_XRANDR=0 start high-dpi
expect_size 1264 906
sleep 0.5
kill -STOP "$game_pid"
sleep 0.1
tick=$(tail -n1 "$work/high-dpi.trace" | sed 's/^frame=\([0-9]*\) .*/\1/')
xwd -silent -id "$wid" >"$work/high-dpi.xwd"
kill -CONT "$game_pid"
quit_game
printf '%s -\n' $((tick + 1)) | "$replay" --png "$work/high-dpi" --at "$tick,$((tick + 1))" ||
  fail "the replay tool could not draw ticks $tick and $((tick + 1))"
python3 "$here/window_pixels.py" compare "$work/high-dpi.xwd" \
  "$work/high-dpi/frame-$(printf '%06d' "$tick").png,$work/high-dpi/frame-$(printf '%06d' $((tick + 1))).png" \
  2 0 0 140 30 || fail "at 192 dpi the window does not show the frame at 2x, pixel for pixel"
[ ! -e "$settings" ] || fail "the display's own scale was written as the player's: $(cat "$settings")"
echo "192 dpi: the window opened at 2x, every frame pixel a 2 x 2 block; nothing written"
