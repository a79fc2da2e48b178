#!/usr/bin/env bash
# Installs, when missing, the Debian packages the web build and its browser
# tests need: Debian's emscripten (which ships its system libraries prebuilt,
# so nothing is downloaded on first use), CMake, the tools that fetch and
# unpack Debian's source packages of SDL2 and friends, headless Chromium and
# the websocket module that drives it, gzip for size figures, fontTools (which
# cuts the page's font down to the glyphs the game draws), and the host
# compiler that builds the generator tools a cross build imports.
# emscripten depends on nodejs (>= 12): a node the machine already has from
# elsewhere satisfies that, and scripts/web/env.sh makes such a node find
# Debian's JavaScript modules. The browser tests run with /usr/bin/python3,
# the interpreter python3-websocket is installed for.
set -euo pipefail
packages=(
  emscripten cmake make build-essential
  dpkg-dev xz-utils debian-archive-keyring
  chromium python3 python3-websocket python3-fonttools
  gzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # Another build may be using apt at the same moment: wait for its locks
  # (apt-get install waits by itself; apt-get update only says no at once).
  for attempt in $(seq 180); do
    if out=$("${sudo_cmd[@]}" apt-get update -qq 2>&1); then
      break
    fi
    if ! grep -q "Could not get lock" <<<"$out" || ((attempt == 180)); then
      echo "$out" >&2
      echo "install-packages: apt-get update failed" >&2
      exit 1
    fi
    sleep 5
  done
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
