#!/usr/bin/env bash
# Builds the Linux packages into dist/: a .deb (dependencies found by
# dpkg-shlibdeps) and a .tar.gz of the same installed tree. Prints their paths.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" >&2
build=$root/build/package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF -DSTICKPUFF_BENCH=OFF >&2
cmake --build "$build" -j"$(nproc)" >&2
mkdir -p "$root/dist"
(cd "$build" && cpack -B "$build/cpack" >&2)
for package in "$build"/cpack/*.deb "$build"/cpack/*.tar.gz; do
  cp "$package" "$root/dist/"
  echo "$root/dist/$(basename "$package")"
done
