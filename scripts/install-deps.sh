#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail
# What configuring and compiling every build here needs (dpkg-dev's
# dpkg-buildflags and systemd's systemd-analyze are looked for when
# configuring)...
build_packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev git python3 dpkg-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libsodium-dev
  libdouble-conversion-dev libpng-dev libinih-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmicrohttpd-dev libsqlite3-dev libpq-dev systemd
)
# ...and what only the tests run: the X server and its tools, the Tiled
# editor, the package checkers, the board's database and clients.
test_packages=(
  xvfb x11-utils x11-apps xdotool openbox tiled clang-format
  desktop-file-utils appstream lintian groff-base
  postgresql-15 sqlite3 curl
)
# STICKPUFF_PACKAGES=build or =tests takes one of the two lists (the test
# command installs the second while the first build compiles); both by default.
case "${STICKPUFF_PACKAGES:-all}" in
  build) packages=("${build_packages[@]}") ;;
  tests) packages=("${test_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "install-deps: STICKPUFF_PACKAGES is build, tests or all, not '$STICKPUFF_PACKAGES'" >&2
    exit 2
    ;;
esac
# STICKPUFF_LIST_PACKAGES=1 prints the list instead, for installing several
# lists in one go (scripts/test.sh).
if [ "${STICKPUFF_LIST_PACKAGES:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
exec "$(dirname "$0")/lib/apt-install.sh" "${packages[@]}"
