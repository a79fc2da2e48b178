#!/usr/bin/env bash
# with-wine.sh COMMAND [ARG...]
#
# Runs COMMAND with Wine's server and service processes already running in the
# Wine prefix and detached from COMMAND's output. Wrap ctest, and builds whose
# test discovery runs the .exe files, in it:
#   scripts/windows/with-wine.sh ctest --test-dir build-win --output-on-failure
#
# Why: the first program Wine runs in a prefix starts the server and its
# services (services.exe, winedevice.exe, ...), and they inherit that program's
# stdout and stderr. ctest waits until every holder of a test's output pipe has
# gone, so then every test lasts until the idle server shuts down: about 3 s a
# test instead of 0.1 s. (With a server kept alive for good it would wait for
# ever.) Started here, with no pipe of anyone's, they hold nothing.
#
# The server is this command's own: it stays up for as long as COMMAND runs
# and is stopped with its services when COMMAND ends, so nothing is left
# running. A server that lingers after some earlier program is waited for
# first: one that may exit at any moment cannot be shared, since a program
# that connects just as it exits fails at once without a word.
#
# The prefix is STICKPUFF_WINE_PREFIX, or else the one scripts/windows/wine-prefix.sh
# makes (created on first use); it must be the one the build was configured with
# (cmake/mingw-w64-x86_64.cmake uses the same default).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi
prefix=${STICKPUFF_WINE_PREFIX:-}
if [ -z "$prefix" ]; then
  prefix=$("$here/wine-prefix.sh" | tail -n 1)
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv="
# wineserver exits 2 without starting when one already runs in the prefix. A
# lingering one is waited out by polling (`wineserver -w` would connect to it
# and so keep it alive for good); one still up after half a minute serves a
# program that runs on, and is shared, as it cannot be about to exit.
own_server=false
for _ in $(seq 60); do
  if /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1; then
    own_server=true
    break
  fi
  sleep 0.5
done
if $own_server; then
  trap '/usr/lib/wine/wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
fi
if ! /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1; then
  echo "with-wine: could not start Wine in $prefix" >&2
  exit 1
fi
status=0
"$@" || status=$?
exit "$status"
