#!/usr/bin/env bash
# Installs the Debian packages the Windows cross build needs, when missing:
# the mingw-w64 compilers (the posix thread variant is the one used, since the
# win32 variant has no std::mutex), Wine to run the .exe files and tests,
# dpkg-dev to unpack Debian's library sources, the autotools that make
# libsodium's configure script (Debian's source has none), GoogleTest's sources, zip and
# unzip for the release archive, Python for the tests that read .exe files and
# window dumps, and Xvfb/xdotool for runs that need a display.
set -euo pipefail
packages=(
  cmake make xz-utils
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64
  dpkg-dev debian-archive-keyring gpgv autoconf automake libtool
  googletest zip unzip python3
  xvfb xdotool x11-utils x11-apps
)
# STICKPUFF_LIST_PACKAGES=1 prints the list instead, for installing several
# lists in one go (scripts/test.sh).
if [ "${STICKPUFF_LIST_PACKAGES:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
exec "$(dirname "$0")/../lib/apt-install.sh" "${packages[@]}"
