# Sourced by the tests that run the real game under Xvfb: an X server of their
# own on a free display, with a window manager as a player's desktop has (it is
# what carries out fullscreen; SDL only asks for it), and helpers to find,
# focus and end the game. The sourcing script sets `work` (a scratch
# directory) first and calls x_session_stop from its exit trap.

# x_session_start WIDTH HEIGHT: the X server and the window manager; exports DISPLAY.
x_session_start() {
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  # Openbox keeps its settings and cache in the scratch directory, not the user's home.
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable \
    >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}

x_session_stop() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# find_game_window: waits for the game's window, sets `wid` and gives it the keyboard.
find_game_window() {
  wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no visible window titled Form1"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}

# client_size: the game window's client area as WxH.
client_size() {
  xwininfo -id "$wid" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'
}

# expect_size W H: waits until the game window's client area has that size.
expect_size() {
  local size=""
  for _ in $(seq 50); do
    size=$(client_size)
    [ "$size" = "$1x$2" ] && return 0
    sleep 0.1
  done
  fail "the window is $size, not $1x$2"
}

# quit_game: Escape, then the game must end with status 0 within two seconds.
quit_game() {
  xdotool key Escape
  local status=""
  for _ in $(seq 40); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" && status=0 || status=$?
      break
    fi
    sleep 0.05
  done
  [ "$status" = 0 ] || fail "exit status '${status}' after Escape"
  game_pid=
}
