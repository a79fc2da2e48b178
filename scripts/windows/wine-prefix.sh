#!/usr/bin/env bash
# wine-prefix.sh [CACHE]
#
# Creates, once, the Wine prefix in which the cross-built programs and tests
# run, and prints its path as the last line on stdout (progress goes to
# stderr). CACHE defaults to ${STICKPUFF_CACHE:-$HOME/.cache/stickpuff}; the
# prefix is CACHE/wine-prefix, which is also where cmake/mingw-w64-x86_64.cmake
# looks unless STICKPUFF_WINE_PREFIX says otherwise.
#
# A prefix appears under its final name only once wineboot has finished, so an
# interrupted run leaves nothing that a later run would take as ready. Creating
# it takes about 15 s; without it, the first .exe run would spend that time
# inside whatever timeout the caller set (gtest discovery, ctest).
set -euo pipefail
cache=${1:-${STICKPUFF_CACHE:-$HOME/.cache/stickpuff}}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
log() { echo "wine-prefix: $*" >&2; }
die() {
  log "$*"
  exit 1
}
[ -x "$wine" ] || die "$wine is missing (run scripts/windows/install-packages.sh)"
[ -x "$wineserver" ] || die "$wineserver is missing (run scripts/windows/install-packages.sh)"

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
final=$cache/wine-prefix

exec 9>"$cache/.wine-prefix.lock"
if ! flock -n 9; then
  log "waiting for another run that is creating the Wine prefix"
  flock 9
fi

if [ ! -f "$final/.complete" ]; then
  # Holding the lock, every leftover is from a run that did not finish.
  rm -rf "$final" "$cache"/.wine-prefix.tmp.*
  work=$(mktemp -d "$cache/.wine-prefix.tmp.XXXXXX")
  trap 'WINEPREFIX="$work" "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
  log "creating $final (about 15 s)"
  start=$SECONDS
  # Wine wants to own the prefix folder it creates.
  rmdir "$work"
  if ! WINEPREFIX="$work" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv=" \
    "$wine" wineboot --init >&2; then
    die "wineboot --init failed"
  fi
  WINEPREFIX="$work" "$wineserver" -w
  [ -f "$work/system.reg" ] || die "wineboot left no registry in the new prefix"
  touch "$work/.complete"
  mv "$work" "$final"
  trap - EXIT
  log "created in $((SECONDS - start)) s"
fi
echo "$final"
