#!/usr/bin/env bash
# Builds the Linux packages into dist/: a .deb (dependencies found by
# dpkg-shlibdeps) and a .tar.gz of the same installed tree. Prints their paths.
#   scripts/package.sh            # from a Release build of its own (build/package)
#   scripts/package.sh BUILD_DIR  # from a build tree already configured (the test command's)
# The programs are always built with Debian's hardening flags
# (STICKPUFF_HARDENING): a BUILD_DIR configured without them is rebuilt with them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" >&2
if (($# > 0)); then
  build=$(realpath "$1")
  cmake -S "$root" -B "$build" -DSTICKPUFF_HARDENING=ON >&2
else
  build=$root/build/package
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF -DSTICKPUFF_BENCH=OFF \
    -DSTICKPUFF_HARDENING=ON >&2
fi
cmake --build "$build" -j"$(nproc)" >&2
rm -rf "$build/cpack"
mkdir -p "$root/dist"
(cd "$build" && cpack -B "$build/cpack" >&2)
for package in "$build"/cpack/*.deb "$build"/cpack/*.tar.gz; do
  cp "$package" "$root/dist/"
  echo "$root/dist/$(basename "$package")"
done
