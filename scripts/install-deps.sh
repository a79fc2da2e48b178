#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libsodium-dev
  libdouble-conversion-dev libpng-dev libinih-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils x11-apps xdotool python3 openbox tiled
  dpkg-dev desktop-file-utils appstream lintian groff-base
  libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql-15 sqlite3 curl systemd
)
# STICKPUFF_LIST_PACKAGES=1 prints the list instead, for installing several
# lists in one go (scripts/test.sh).
if [ "${STICKPUFF_LIST_PACKAGES:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
exec "$(dirname "$0")/lib/apt-install.sh" "${packages[@]}"
