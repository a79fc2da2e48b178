#!/usr/bin/env bash
# Measures the real game window's pacing and cost under Xvfb, in three views:
# the plain 632 x 453 window (1x), a window at --scale 2 (2x) and --fullscreen
# on a 1920 x 1080 screen (which shows the frame at 2x, centred). For each: the
# spacing of the frames it presents, the CPU time of the process and its peak
# memory.
#
# The game is run unchanged. A small probe library (tools/pacing, preloaded
# with LD_PRELOAD) notes the monotonic time of every frame the window presents
# on standard error; each tick presents exactly one frame, so the spacing of
# presents is the spacing of ticks. CPU time comes from /proc/<pid>/stat over
# the same window of time, peak memory from VmHWM in /proc/<pid>/status. The X
# server's own work (taking the pixels to the screen) is not the game's and is
# not counted.
#
#   scripts/measure-pacing.sh [--build DIR] [--seconds N] [--view 1x|2x|fullscreen]...
# Goals: median tick spacing 16-17 ms and peak memory under 64 MiB in every
# view; CPU under 10% of one core at 1x and in fullscreen, under 6% at 2x.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/perf"
seconds=10
views=()
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --view) views+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds N] [--view 1x|2x|fullscreen]..." >&2; exit 2 ;;
  esac
done
((${#views[@]})) || views=(1x 2x fullscreen)

if [ ! -x "$build/stickpuff" ] || [ ! -f "$build/libstickpuff_present_probe.so" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target stickpuff stickpuff_present_probe -j"$(nproc)" >/dev/null

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own.
display=66
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
# A window manager, as on a player's desktop: it is what carries out fullscreen
# (without one SDL only believes the window is fullscreen).
DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

clock_ticks=$(getconf CLK_TCK)
now_ns() { date +%s%N; }

# measure LABEL CPU_GOAL_PERCENT GAME_OPTION...
measure() {
  local label=$1 cpu_goal=$2
  shift 2
  echo "== $label: stickpuff $* =="
  # The dummy audio driver still pulls the mixer in real time, so mixing is counted too.
  DISPLAY=":$display" SDL_AUDIODRIVER=dummy LD_PRELOAD="$build/libstickpuff_present_probe.so" \
    "$build/stickpuff" "$@" 2>"$work/game.err" &
  game_pid=$!
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }  # utime + stime

  sleep 2  # start-up is not part of the steady state
  local size  # the view being measured
  size=$(DISPLAY=":$display" xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1 |
    xargs -r -I{} env DISPLAY=":$display" xwininfo -id {} |
    awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
  echo "client area: $size"
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early:" >&2; cat "$work/game.err" >&2; return 1; }
  local cpu0 t0 cpu1 t1 hwm_kib
  cpu0=$(cpu_ticks)
  t0=$(now_ns)
  sleep "$seconds"
  cpu1=$(cpu_ticks)
  t1=$(now_ns)
  hwm_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  kill -TERM "$game_pid"  # SDL turns SIGTERM into a quit; the game closes as after Escape
  wait "$game_pid" || true
  game_pid=

  local wall_ns=$((t1 - t0))
  # Presents in the measured stretch: the last `seconds` of presents before the stop,
  # found from the probe's own monotonic times (not comparable to date's clock).
  grep '^stickpuff-present ' "$work/game.err" | awk '{ print $2 }' >"$work/presents"
  local count_all
  count_all=$(wc -l <"$work/presents")
  if ((count_all < 10)); then
    echo "the window presented only $count_all frames; the game said:" >&2
    grep -v '^stickpuff-present ' "$work/game.err" >&2 || true
    return 1
  fi
  awk -v skip_ns=2000000000 -v wall_ns="$wall_ns" -v cpu_ticks=$((cpu1 - cpu0)) \
      -v clock_ticks="$clock_ticks" -v hwm_kib="$hwm_kib" -v cpu_goal="$cpu_goal" '
    { t[NR] = $1 }
    END {
      # Skip the first two seconds after the first present, keep the measured length.
      first = 1
      while (first < NR && t[first] - t[1] < skip_ns) first++
      n = 0
      for (i = first + 1; i <= NR && t[i] - t[first] <= wall_ns; i++) gap[n++] = (t[i] - t[i - 1]) / 1e6
      # Sort the gaps (insertion sort is plenty for a few thousand).
      for (i = 1; i < n; i++) { v = gap[i]; j = i - 1; while (j >= 0 && gap[j] > v) { gap[j + 1] = gap[j]; j-- } gap[j + 1] = v }
      median = n % 2 ? gap[int(n / 2)] : (gap[n / 2 - 1] + gap[n / 2]) / 2
      sum = 0; for (i = 0; i < n; i++) sum += gap[i]
      cpu = 100 * (cpu_ticks / clock_ticks) / (wall_ns / 1e9)
      printf "ticks measured: %d over %.1f s (%.1f per second)\n", n, sum / 1000, n / (sum / 1000)
      printf "tick spacing: median %.2f ms, mean %.2f ms, 5%% %.2f ms, 95%% %.2f ms, min %.2f ms, max %.2f ms\n",
        median, sum / n, gap[int(n * 0.05)], gap[int(n * 0.95)], gap[0], gap[n - 1]
      printf "CPU: %.1f%% of one core (%d clock ticks in %.1f s)\n", cpu, cpu_ticks, wall_ns / 1e9
      printf "peak memory (VmHWM): %.1f MiB\n", hwm_kib / 1024
      ok = 1
      if (median < 16 || median > 17) { print "GOAL NOT MET: median tick spacing should be 16-17 ms"; ok = 0 }
      if (cpu >= cpu_goal) { printf "GOAL NOT MET: CPU should be under %d%% of one core\n", cpu_goal; ok = 0 }
      if (hwm_kib >= 64 * 1024) { print "GOAL NOT MET: peak memory should be under 64 MiB"; ok = 0 }
      if (ok) print "pacing goals met"
      exit ok ? 0 : 1
    }' "$work/presents"
}

status=0
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for view in "${views[@]}"; do
  case $view in
    1x) measure "1x window" 10 || status=1 ;;
    2x) measure "2x window" 6 --scale 2 || status=1 ;;
    fullscreen) measure "fullscreen 1920 x 1080" 10 --fullscreen || status=1 ;;
    *) echo "unknown view '$view' (1x, 2x or fullscreen)" >&2; exit 2 ;;
  esac
done
exit $status
