#!/usr/bin/env bash
# With no display at all the game says why on one line of standard error and exits with status 1.
set -euo pipefail
game=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
  SDL_AUDIODRIVER=dummy timeout 10 "$game" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || { echo "FAIL: exit status $status, stderr: $err" >&2; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || { echo "FAIL: not one line: $err" >&2; exit 1; }
grep -q "display" <<<"$err" || { echo "FAIL: the message does not name the display: $err" >&2; exit 1; }
echo "$err"
