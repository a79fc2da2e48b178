# Sourced by the Windows tests that need a display: an Xvfb of their own (from
# tests/x_session.sh, which also finds their windows) and a Wine session of
# their own to show windows on. No window manager runs: Wine's windows are
# tested as Wine shows them on a bare X server.
#
# Wine's desktop takes its display driver from the first program of a session:
# in a session that began without a display (the unit tests, gtest discovery)
# no window can ever open. So each of these tests runs in a throwaway copy of
# the Wine prefix, hard-linked and so made in a moment, whose session starts
# with the display set, and which goes with the test.
#
#   . wine_display.sh
#   x_test NAME... -- "$@"        the test's arguments, `work` and `fail` (x_session.sh);
#                                 its exit trap runs stop_all
#   start_display                 Xvfb on a free display; exports DISPLAY
#   start_wine_session BASE_PREFIX  exports WINEPREFIX (a copy of BASE_PREFIX) and friends
#   stop_all                      ends the game, the session, Xvfb and the copy

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
session_prefix=

. "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
session_stop=stop_all

start_display() {
  x_server_start 1024 768
}

start_wine_session() {
  local base=$1
  [ -f "$base/system.reg" ] || { echo "FAIL: $base is not a Wine prefix" >&2; return 1; }
  # Beside the prefix, so that the hard links stay on one file system.
  session_prefix=$(mktemp -d "$base.session.XXXXXX")
  rmdir "$session_prefix"
  cp -al "$base" "$session_prefix"
  # The registry is rewritten as the session ends: real copies, not links.
  local reg
  for reg in "$base"/*.reg; do
    rm -f "$session_prefix/$(basename "$reg")"
    cp "$reg" "$session_prefix/"
  done
  export WINEPREFIX=$session_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv="
  # The session's server and services start here, as on a Windows machine
  # where they run before any program does, with no test's output pipe.
  "$wineserver" -p10 </dev/null >/dev/null 2>&1
  "$wine" wineboot </dev/null >/dev/null 2>&1 || { echo "FAIL: Wine did not start" >&2; return 1; }
}

stop_all() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  if [ -n "$session_prefix" ]; then
    WINEPREFIX=$session_prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$session_prefix "$wineserver" -w 2>/dev/null || true
    rm -rf "$session_prefix"
  fi
  x_session_stop
}
