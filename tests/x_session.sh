# Sourced by everything that runs the real game under Xvfb (the tests, the
# Windows build's tests under Wine, scripts/measure-pacing.sh): an X server of
# its own on a free display, with a window manager as a player's desktop has
# (it is what carries out fullscreen; SDL only asks for it), and helpers to
# find, focus and end the game. The sourcing script sets `work` (a scratch
# directory) and a `fail MESSAGE` function first, and calls x_session_stop
# from its exit trap; a test does all three with x_test. The game's settings
# and the player's data (personal bests, levels) are kept in the scratch
# directory ($XDG_CONFIG_HOME/stickpuff/settings.ini, $XDG_DATA_HOME/stickpuff),
# never in the user's own.

# x_test NAME... -- ARGUMENT...: the start of a test script. Each NAME is set
# to the ARGUMENT in its place (a missing or extra one is a usage line and
# status 2); `work` is a new scratch directory, which goes with the session
# when the script exits (the exit trap runs `session_stop`, x_session_stop
# unless the script names another); and `fail` is defined.
#
# fail MESSAGE: says what went wrong and what the test logged, each line of
# each *.log in `work` after its file's name (less the lines that match
# `quiet_log_lines`, when the script sets it), and ends the test with status 1.
x_test() {
  local names=()
  while (($#)) && [ "$1" != -- ]; do
    names+=("$1")
    shift
  done
  shift
  if (($# != ${#names[@]})); then
    echo "usage: $(basename "$0") ${names[*]^^}" >&2
    exit 2
  fi
  local values=("$@") i
  for i in "${!names[@]}"; do
    printf -v "${names[i]}" '%s' "${values[i]}"
  done
  work=$(mktemp -d)
  trap '"${session_stop:-x_session_stop}"; rm -rf "$work"' EXIT
  fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.log; do
      [ -s "$log" ] || continue
      if [ -n "${quiet_log_lines:-}" ]; then grep -v -e "$quiet_log_lines" "$log" || true; else cat "$log"; fi |
        sed "s|^|$(basename "$log"): |" >&2
    done
    exit 1
  }
}

# x_server_start WIDTH HEIGHT [DPI]: the X server alone, its screen DPI pixels
# to the inch when given; exports DISPLAY once it answers.
x_server_start() {
  export XDG_CONFIG_HOME="$work/config"
  export XDG_DATA_HOME="$work/data"
  local dpi=()
  [ -n "${3:-}" ] && dpi=(-dpi "$3")
  rm -f "$work/display"
  # Xvfb picks a free display itself and writes its number to the pipe once it listens.
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" "${dpi[@]}" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start"
    sleep 0.1
  done
  fail "Xvfb on $DISPLAY does not answer"
}

# x_session_start WIDTH HEIGHT [DPI]: the X server and the window manager.
x_session_start() {
  x_server_start "$1" "$2" "${3:-}"
  # On a machine busy with other X servers starting and stopping, the window
  # manager has been seen to fail to connect at its first try: it gets three.
  local attempt
  for attempt in 1 2 3; do
    # Openbox keeps its settings and cache in the scratch directory, not the user's home.
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable \
      >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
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
  game_pid= wm_pid= xvfb_pid=
}

# find_window TITLE_REGEX [SECONDS]: waits (20 s unless told) for a visible
# window so titled and sets `wid`; gives up early if the game (game_pid) ends.
find_window() {
  wid=""
  for _ in $(seq $((${2:-20} * 10))); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && return 0
    if [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      fail "the game ended before showing a window titled $1"
    fi
    sleep 0.1
  done
  fail "no visible window titled $1"
}

# find_game_window: waits for the game's window, sets `wid` and gives it the keyboard.
find_game_window() {
  find_window '^Form1$'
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

# wait_game_end SECONDS: waits that long at the most for the game (game_pid)
# to end; sets `game_status` to its exit status, or to "" while it still runs,
# and `waited_ms` to the time waited.
wait_game_end() {
  local started
  started=$(date +%s%N)
  game_status=""
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" && game_status=0 || game_status=$?
      game_pid=
      break
    fi
    sleep 0.05
  done
  waited_ms=$((($(date +%s%N) - started) / 1000000))
}

# quit_game [SECONDS [KEY]]: KEY (Escape unless told) to the game, which must
# then end with status 0 within SECONDS (2 unless told).
quit_game() {
  local key=${2:-Escape}
  xdotool key "$key"
  wait_game_end "${1:-2}"
  [ -n "$game_status" ] || fail "still running ${waited_ms} ms after $key"
  [ "$game_status" = 0 ] || fail "exit status $game_status after $key"
}
