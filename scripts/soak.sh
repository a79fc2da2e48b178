#!/usr/bin/env bash
# Soak: plays a long seeded random input script through stickpuff-replay and
# checks that the run ends cleanly, that every frame is traced, that clouds are
# freed (the sprites alive stay few), that memory does not grow between the
# middle and the end of the run, and that the player walked off the left of the
# view and fell below the map for a long time without harm.
#
#   scripts/soak.sh                       # 1,000,000 frames on a Release build of its own
#   scripts/soak.sh --frames 50000 --seed 6 --replay EXE --generator EXE
# The script's two long walks take some 12,000 frames, so runs shorter than
# about 20,000 frames fail the check that the player strayed far and long.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=1000000
seed=1
replay=
generator=
while (($#)); do
  case $1 in
    --frames) frames=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --replay) replay=$2; shift 2 ;;
    --generator) generator=$2; shift 2 ;;
    *) echo "usage: $0 [--frames N] [--seed S] [--replay EXE --generator EXE]" >&2; exit 2 ;;
  esac
done
if [ -z "$replay" ]; then
  build="$root/build/soak"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF \
    -DSTICKPUFF_BENCH=OFF >/dev/null
  cmake --build "$build" --target stickpuff-replay stickpuff-soak-script -j"$(nproc)" >/dev/null
  replay="$build/stickpuff-replay"
  generator="$build/stickpuff-soak-script"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Clouds last 352 frames at most in the move list and a fart takes 41 moves,
# so no more than 9 clouds live at once, with the player 10 sprites.
max_sprites=10
# Peak memory may rise this much (KiB) from the middle of the run to its end.
max_growth_kib=1024

"$generator" "$frames" "$seed" >"$work/script"
echo "soak: $frames frames, seed $seed, $(grep -vc '^#' "$work/script") script lines"

set +e
"$replay" --trace --stats <"$work/script" 2>"$work/stderr" |
  awk -v frames="$frames" '
    # Fields: frame= X= Y= VY= air= face= ff= fp= fart= col= px= shift= snd= clouds=
    {
      split($1, f, "="); n = f[2] + 0
      if (n != NR) { printf "frame %s out of order at line %d\n", f[2], NR; bad = 1; exit 1 }
      split($2, x, "="); split($3, y, "="); split($14, c, "=")
      if (NF != 14 + c[2]) { printf "frame %d: %d clouds announced, %d listed\n", n, c[2], NF - 14; bad = 1; exit 1 }
      px = x[2] + 0; py = y[2] + 0
      if (NR == 1 || px < min_x) min_x = px
      if (NR == 1 || py > max_y) max_y = py
      if ($5 == "air=0") landed++
      if (px + 32 <= 0) off_left++          # wholly left of the view
      if (py > 101 * 32) below_map++        # below the last row of the map
      if (c[2] + 0 > most_clouds) most_clouds = c[2] + 0
      last = $0
    }
    END {
      if (bad) exit 1
      if (NR != frames) { printf "traced %d frames of %d\n", NR, frames; exit 1 }
      printf "player: %d frames on the ground, %d off the left of the view, %d below the map; X min %s, Y max %s; most clouds %d\n",
        landed, off_left, below_map, min_x, max_y, most_clouds
      printf "last frame: %s\n", substr(last, 1, 160)
      if (landed < frames / 10) { print "the player spent too little of the run on the ground"; exit 1 }
      if (off_left < 1000 || below_map < frames / 10) { print "the player did not stray far or long enough"; exit 1 }
    }' >"$work/summary"
statuses=("${PIPESTATUS[@]}")
set -e
replay_status=${statuses[0]}
status=${statuses[1]}
cat "$work/summary"
cat "$work/stderr"
if [ "$replay_status" -ne 0 ]; then
  echo "soak FAILED: stickpuff-replay exited with status $replay_status" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "soak FAILED: the trace is wrong (see above)" >&2
  exit 1
fi
stats=$(grep '^stats:' "$work/stderr")
value() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$stats"; }
sprites=$(value sprites_max)
half=$(value peak_rss_kib_half)
end=$(value peak_rss_kib_end)
if ((sprites > max_sprites)); then
  echo "soak FAILED: $sprites sprites alive at once (at most $max_sprites): clouds are not freed" >&2
  exit 1
fi
if ((end - half > max_growth_kib)); then
  echo "soak FAILED: peak memory grew from $half KiB to $end KiB in the second half" >&2
  exit 1
fi
echo "soak passed: $frames frames in $(value seconds) s, peak memory $((end / 1024)) MiB" \
  "($half KiB at the middle, $end KiB at the end), at most $sprites sprites alive"
