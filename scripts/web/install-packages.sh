#!/usr/bin/env bash
# Installs, when missing, the Debian packages the web build and its browser
# tests need: Debian's emscripten (which ships its system libraries prebuilt,
# so nothing is downloaded on first use), CMake, the tools that fetch and
# unpack Debian's source packages of SDL2 and friends, the autotools that make
# libsodium's configure script (Debian's source has none), headless Chromium,
# npm for the browser tests' packages, gzip for size figures, fontTools (which
# cuts the page's font down to the glyphs the game draws), and the host
# compiler that builds the generator tools a cross build imports.
# emscripten depends on nodejs (>= 12): a node the machine already has from
# elsewhere satisfies that, and scripts/web/env.sh makes such a node find
# Debian's JavaScript modules. The browser tests run under node with
# playwright-core from npm (scripts/web/install-test-packages.sh): Debian's npm
# is added unless the machine's node brings an npm of its own (a node from
# elsewhere often does, and conflicts with Debian's npm package).
set -euo pipefail
packages=(
  emscripten cmake make build-essential
  dpkg-dev xz-utils debian-archive-keyring autoconf automake libtool
  chromium python3 python3-fonttools
  gzip
)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# STICKPUFF_LIST_PACKAGES=1 prints the list instead, for installing several
# lists in one go (scripts/test.sh).
if [ "${STICKPUFF_LIST_PACKAGES:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
exec "$(dirname "$0")/../lib/apt-install.sh" "${packages[@]}"
