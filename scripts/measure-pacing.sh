#!/usr/bin/env bash
# Measures the real game window's pacing and cost under Xvfb with a window
# manager, as a player's desktop runs it, in three views: the plain 632 x 453
# window (1x), a window at --scale 2 (2x) and --fullscreen on a 1920 x 1080
# screen (the frame at 2x, centred); and in three cases: the figure standing
# still, walking right on a long level while the view scrolls (the Right
# arrow held by xdotool), and paused behind another window (xlogo). For each:
# the spacing of the frames, the CPU time of the game and of the X server
# (which takes what the game sends to the screen), and the game's peak memory.
#
# The game is run unchanged. A small probe library (tools/pacing, preloaded
# with LD_PRELOAD) notes the monotonic time at which each frame begins; every
# tick makes exactly one frame, so their spacing is the tick spacing. CPU time
# is summed over every thread of the process from /proc/<pid>/task/*/schedstat
# (nanoseconds) over the same stretch of time; peak memory is VmHWM.
#
#   scripts/measure-pacing.sh [--build DIR] [--seconds N] [--view 1x|2x|fullscreen]...
#                             [--case still|walk|paused]... [--compare REV [--rounds N]]
#
# Without --compare: this tree's game, once per view and case (default: every
# view standing still, walking and paused at 1x), against the goals: median tick
# spacing 16-17 ms, peak memory under 64 MiB, the game's CPU under 10% of one
# core at 1x and in fullscreen, under 6% at 2x.
#
# --compare REV also builds the game of revision REV (a commit, a branch) and
# measures the two in turns, REV and this tree alternating within each round,
# so that a change in the load of a shared machine falls on both; it prints
# the medians over the rounds and this tree's cost of game + X server as a
# ratio of REV's, against the goals: at most 0.33 at 1x standing still, 0.6 at
# 1x walking, 0.4 at 2x and in fullscreen standing still; the median tick
# spacing 16-17 ms for both (a paused game makes no frames: no spacing, and
# no goal but to cost less). The load average is printed before and after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/perf"
seconds=10
views=()
cases=()
compare=
rounds=3
usage() {
  echo "usage: $0 [--build DIR] [--seconds N] [--view 1x|2x|fullscreen]... [--case still|walk|paused]..." \
    "[--compare REV [--rounds N]]" >&2
  exit 2
}
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --view) views+=("$2"); shift 2 ;;
    --case) cases+=("$2"); shift 2 ;;
    --compare) compare=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) usage ;;
  esac
done
for view in "${views[@]}"; do [[ $view =~ ^(1x|2x|fullscreen)$ ]] || usage; done
for case_name in "${cases[@]}"; do [[ $case_name =~ ^(still|walk|paused)$ ]] || usage; done
# The walk scrolls for some 14 s after a 3 s walk to the margin.
((seconds >= 2 && seconds <= 12)) || { echo "--seconds must be 2 to 12" >&2; exit 2; }

# build_game SOURCE_DIR BUILD_DIR TARGET...
build_game() {
  local source=$1 dir=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF \
      -DSTICKPUFF_BENCH=OFF >/dev/null
  fi
  cmake --build "$dir" --target "$@" -j"$(nproc)" >/dev/null
}
build_game "$root" "$build" stickpuff stickpuff_present_probe
games=("$build/stickpuff")
names=("this tree")
if [ -n "$compare" ]; then
  sha=$(git -C "$root" rev-parse --verify "$compare^{commit}")
  # The revision's own files, as git has them, beside this tree's builds.
  rev_dir="$root/build/compare/$sha"
  if [ ! -f "$rev_dir/src/CMakeLists.txt" ]; then
    rm -rf "$rev_dir/src"
    mkdir -p "$rev_dir/src"
    git -C "$root" archive "$sha" | tar -x -C "$rev_dir/src"
  fi
  echo "building $compare ($sha) in $rev_dir/build"
  build_game "$rev_dir/src" "$rev_dir/build" stickpuff
  games=("$rev_dir/build/stickpuff" "$build/stickpuff")
  names=("$compare" "this tree")
fi
probe="$build/libstickpuff_present_probe.so"

work=$(mktemp -d)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
. "$root/tests/x_session.sh"
trap '[ -n "${other_pid:-}" ] && kill "$other_pid" 2>/dev/null; x_session_stop; rm -rf "$work"' EXIT
x_session_start 1920 1080

# The walk is on a level with a floor across the whole map and platforms
# above it, none in the figure's way: the view scrolls for as long as the map
# lasts, four rows of tiles moving with it.
walk_level="$root/tools/pacing/long-walk.tmx"

# cpu_ns PID: CPU time of every thread of the process so far, in nanoseconds.
cpu_ns() {
  # %.0f: mawk's %d stops at 2^31, some two seconds.
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}

# measure GAME CASE VIEW: runs the game, prints the measurements as one line
#   game_ns x_ns wm_ns wall_ns ticks median_ms mean_ms p5_ms p95_ms hwm_kib
# and what it saw on standard error.
measure() {
  local game=$1 case_name=$2 view=$3
  local args=()
  case $view in
    2x) args=(--scale 2) ;;
    fullscreen) args=(--fullscreen) ;;
  esac
  [ "$case_name" = walk ] && args+=(--level "$walk_level")
  # The dummy audio driver still pulls the mixer in real time, so mixing is counted too.
  SDL_AUDIODRIVER=dummy LD_PRELOAD="$probe" "$game" "${args[@]}" 2>"$work/game.err" &
  game_pid=$!
  find_game_window
  [ "$case_name" = walk ] && xdotool keydown Right
  if [ "$case_name" = paused ]; then
    # Another window in front: the game pauses while it is not.
    xlogo -geometry 200x200+700+100 >/dev/null 2>&1 &
    other_pid=$!
    local other=$wid
    find_window '^xlogo$'
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
    wid=$other
  fi
  # Start-up, the fall onto the floor and, walking, the way to the right margin
  # are not part of the steady state.
  if [ "$case_name" = walk ]; then sleep 3.5; else sleep 2; fi
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.err" >&2; fail "the game ended early"; }
  local g0 x0 w0 t0 g1 x1 w1 t1 hwm_kib
  g0=$(cpu_ns "$game_pid")
  x0=$(cpu_ns "$xvfb_pid")
  w0=$(cpu_ns "$wm_pid")
  t0=$(date +%s%N)
  sleep "$seconds"
  g1=$(cpu_ns "$game_pid")
  x1=$(cpu_ns "$xvfb_pid")
  w1=$(cpu_ns "$wm_pid")
  t1=$(date +%s%N)
  hwm_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  [ "$case_name" = walk ] && xdotool keyup Right
  if [ -n "${other_pid:-}" ]; then
    kill "$other_pid" 2>/dev/null || true
    wait "$other_pid" 2>/dev/null || true
    other_pid=
  fi
  kill -TERM "$game_pid"  # SDL turns SIGTERM into a quit; the game closes as after Escape
  wait "$game_pid" || true
  game_pid=

  grep '^stickpuff-present ' "$work/game.err" | awk '{ print $2 }' >"$work/frames"
  if [ "$case_name" != paused ] && (($(wc -l <"$work/frames") < 10)); then
    grep -v '^stickpuff-present ' "$work/game.err" >&2 || true
    fail "the game made only $(wc -l <"$work/frames") frames"
  fi
  # The frames of the measured stretch: the last `seconds` of them before the stop.
  awk -v wall_ns=$((t1 - t0)) -v skip_s="$([ "$case_name" = walk ] && echo 3.5 || echo 2)" \
    -v game_ns=$((g1 - g0)) -v x_ns=$((x1 - x0)) -v wm_ns=$((w1 - w0)) -v hwm_kib="$hwm_kib" '
    { t[NR] = $1 }
    END {
      if (NR == 0) t[1] = 0
      first = 1
      while (first < NR && t[first] - t[1] < skip_s * 1e9) first++
      n = 0
      for (i = first + 1; i <= NR && t[i] - t[first] <= wall_ns; i++) gap[n++] = (t[i] - t[i - 1]) / 1e6
      for (i = 1; i < n; i++) { v = gap[i]; j = i - 1; while (j >= 0 && gap[j] > v) { gap[j + 1] = gap[j]; j-- } gap[j + 1] = v }
      median = n == 0 ? 0 : n % 2 ? gap[int(n / 2)] : (gap[n / 2 - 1] + gap[n / 2]) / 2
      sum = 0; for (i = 0; i < n; i++) sum += gap[i]
      printf "%.0f %.0f %.0f %.0f %d %.2f %.2f %.2f %.2f %d\n", game_ns, x_ns, wm_ns, wall_ns, n, median,
        n ? sum / n : 0, gap[int(n * 0.05)], gap[int(n * 0.95)], hwm_kib
    }' "$work/frames"
}

# report NAME CASE VIEW LINE: the measurements of one run, for people.
report() {
  local name=$1 case_name=$2 view=$3
  read -r game_ns x_ns wm_ns wall_ns n median mean p5 p95 hwm <<<"$4"
  awk -v name="$name" -v c="$case_name" -v v="$view" -v g="$game_ns" -v x="$x_ns" -v w="$wm_ns" \
    -v wall="$wall_ns" -v n="$n" -v median="$median" -v mean="$mean" -v p5="$p5" -v p95="$p95" \
    -v hwm="$hwm" 'BEGIN {
      printf "  %-10s %-5s %-10s game %5.2f%%  X server %5.2f%%  together %5.2f%%  (window manager %.2f%%)\n",
        name, c, v, 100 * g / wall, 100 * x / wall, 100 * (g + x) / wall, 100 * w / wall
      printf "  %-10s %-5s %-10s %d ticks, spacing median %.2f ms, mean %.2f, 5%% %.2f, 95%% %.2f; peak memory %.1f MiB\n",
        "", "", "", n, median, mean, p5, p95, hwm / 1024
    }'
}

((${#views[@]})) || views=(1x 2x fullscreen)
((${#cases[@]})) || cases=(still walk paused)
# The runs: every view standing still; walking and paused at 1x, unless views were asked for.
runs=()
for view in "${views[@]}"; do
  for case_name in "${cases[@]}"; do
    [ "$case_name" != still ] && [ "$view" != 1x ] && [ "${#views[@]}" = 3 ] && continue
    runs+=("$case_name $view")
  done
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
status=0
if [ -z "$compare" ]; then
  for run in "${runs[@]}"; do
    read -r case_name view <<<"$run"
    line=$(measure "${games[0]}" "$case_name" "$view")
    report "this tree" "$case_name" "$view" "$line"
    read -r game_ns _ _ wall_ns _ median _ _ _ hwm <<<"$line"
    goal=10
    [ "$view" = 2x ] && goal=6
    awk -v g="$game_ns" -v wall="$wall_ns" -v goal="$goal" -v median="$median" -v hwm="$hwm" \
      -v paused="$([ "$case_name" = paused ] && echo 1 || echo 0)" 'BEGIN {
      ok = 1
      if (!paused && (median < 16 || median > 17)) { print "  GOAL NOT MET: median tick spacing should be 16-17 ms"; ok = 0 }
      if (100 * g / wall >= goal) { printf "  GOAL NOT MET: the game'"'"'s CPU should be under %d%% of one core\n", goal; ok = 0 }
      if (hwm >= 64 * 1024) { print "  GOAL NOT MET: peak memory should be under 64 MiB"; ok = 0 }
      exit ok ? 0 : 1
    }' || status=1
  done
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit $status
fi

# Rounds of turns: within a round every run of REV and of this tree, one after
# the other, which goes first alternating from round to round.
: >"$work/results"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds (load $(cut -d' ' -f1 /proc/loadavg))"
  for run in "${runs[@]}"; do
    read -r case_name view <<<"$run"
    order=(0 1)
    ((round % 2 == 0)) && order=(1 0)
    for i in "${order[@]}"; do
      line=$(measure "${games[$i]}" "$case_name" "$view")
      report "${names[$i]}" "$case_name" "$view" "$line"
      echo "$i $case_name $view $line" >>"$work/results"
    done
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== medians of $rounds rounds; cost of game + X server, this tree as a ratio of $compare =="
for run in "${runs[@]}"; do
  read -r case_name view <<<"$run"
  goal=0.4
  [ "$run" = "still 1x" ] && goal=0.33
  [ "$run" = "walk 1x" ] && goal=0.6
  [ "$case_name" != still ] && [ "$view" != 1x ] && goal=
  [ "$case_name" = paused ] && goal=
  awk -v c="$case_name" -v v="$view" -v goal="$goal" -v rev="$compare" '
    function median(list, k,    n, i, j, a, tmp) {
      n = split(list, a, " ")
      for (i = 2; i <= n; i++) { tmp = a[i]; j = i - 1; while (j >= 1 && a[j] > tmp) { a[j + 1] = a[j]; j-- } a[j + 1] = tmp }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $2 == c && $3 == v {
      share = 100 * ($4 + $5) / $7
      total[$1] = total[$1] " " share
      game[$1] = game[$1] " " 100 * $4 / $7
      xs[$1] = xs[$1] " " 100 * $5 / $7
      spacing[$1] = spacing[$1] " " $9
    }
    END {
      old = median(total[0]); new = median(total[1])
      ratio = old > 0 ? new / old : 0
      printf "%-5s %-10s %s: game %.2f%% + X %.2f%% = %.2f%%, spacing %.2f ms | this tree: game %.2f%% + X %.2f%% = %.2f%%, spacing %.2f ms | ratio %.2f",
        c, v, rev, median(game[0]), median(xs[0]), old, median(spacing[0]),
        median(game[1]), median(xs[1]), new, median(spacing[1]), ratio
      ok = 1
      if (goal != "") { printf " (goal <= %s: %s)", goal, ratio <= goal ? "met" : "NOT MET"; ok = ratio <= goal }
      printf "\n"
      for (i = 0; i <= 1 && c != "paused"; i++) {
        s = median(spacing[i])
        if (s < 16 || s > 17) { printf "      GOAL NOT MET: median tick spacing %.2f ms (%s)\n", s, i ? "this tree" : rev; ok = 0 }
      }
      exit ok ? 0 : 1
    }' "$work/results" || status=1
done
exit $status
