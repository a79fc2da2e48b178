#!/usr/bin/env bash
# The leaderboard server under load, SECONDS (60) on each store: clients
# submit the shipped levels' committed runs and read boards at once, on a
# SQLite file and on a scratch PostgreSQL cluster (made and removed here, as
# root). The figures in the README's board section come from this.
#   scripts/measure-board.sh [--build DIR] [--seconds N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/perf"
seconds=60
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds N]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target stickpuff-board >/dev/null
echo "machine: $(nproc) processors, $(uname -r)"
status=0
for backend in sqlite postgres; do
  timeout $((seconds + 240)) python3 "$root/scripts/lib/board_load.py" "$build/stickpuff-board" \
    "$root/tests/levels" "$backend" "$seconds" || status=1
done
exit $status
