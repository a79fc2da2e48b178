#!/usr/bin/env bash
# Builds stickpuff (installing what it needs) and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF -DSTICKPUFF_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target stickpuff -j"$(nproc)"
exec "$root/build/release/stickpuff" "$@"
