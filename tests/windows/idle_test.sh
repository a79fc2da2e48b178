#!/usr/bin/env bash
# idle_test.sh GAME.exe WINE_PREFIX
#
# A paused game costs next to nothing: under Wine on Xvfb the game is paused
# (P) and, for three seconds, no thread of it may want the processor more than
# a quarter of the time. A thread's want is the time it ran plus the time it
# waited, ready, for a processor (/proc/PID/task/TID/schedstat): a loop that
# spins wants it all the time however busy the machine is, where its processor
# time alone would shrink with its share of a loaded machine. The figure for
# the game running is printed beside it, and the game must really be paused:
# holding Right then moves nobody.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_display.sh"
x_test game base_prefix -- "$@"
pixels() { python3 "$here/xwd_pixels.py" "$@"; }

# wants SECONDS: the largest share of SECONDS, in per cent, that any one thread
# of the game ran or waited to run; then the whole process's processor time
# in that while, in per cent of one processor.
wants() {
  python3 - "$game_pid" "$1" <<'PY'
import os, sys, time
pid, seconds = int(sys.argv[1]), float(sys.argv[2])
ticks = os.sysconf('SC_CLK_TCK')
def threads():
    wanted = {}
    for tid in os.listdir(f'/proc/{pid}/task'):
        try:
            run, wait, _ = open(f'/proc/{pid}/task/{tid}/schedstat').read().split()
        except (FileNotFoundError, ProcessLookupError):
            continue
        wanted[tid] = int(run) + int(wait)
    return wanted
def cpu():
    fields = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
before, cpu_before, start = threads(), cpu(), time.monotonic()
time.sleep(seconds)
after, cpu_after, wall = threads(), cpu(), time.monotonic() - start
most = max(after[t] - before.get(t, 0) for t in after) / 1e9
print(round(100 * most / wall), round(100 * (cpu_after - cpu_before) / wall))
PY
}

start_display
start_wine_session "$base_prefix"
"$wine" "$game" >"$work/game.log" 2>&1 &
game_pid=$!
find_window '^Form1$' 30
[ -d "/proc/$game_pid/task" ] || fail "no process $game_pid to measure"
grep -qa 'stickpuff' "/proc/$game_pid/cmdline" || fail "process $game_pid is not the game"
xdotool windowfocus --sync "$wid"
sleep 1  # the player falls onto the floor

measured=$(wants 2) || fail "could not measure the running game"
read -r running_want running_cpu <<<"$measured"
xdotool key p
sleep 0.5
measured=$(wants 3) || fail "could not measure the paused game"
read -r paused_want paused_cpu <<<"$measured"
[[ $paused_want =~ ^[0-9]+$ ]] || fail "no measure of the paused game: '$measured'"

# Paused, the player stays put with Right held.
xwd -silent -id "$wid" >"$work/paused-1.xwd"
xdotool keydown Right
sleep 0.7
xdotool keyup Right
xwd -silent -id "$wid" >"$work/paused-2.xwd"
read -r moved _ <<<"$(pixels shift "$work/paused-1.xwd" "$work/paused-2.xwd")"
((moved > -10 && moved < 10)) || fail "the player moved ${moved} px while the game was paused"

echo "running: a thread wanted the processor ${running_want}% of the time (the process took" \
  "${running_cpu}% of one); paused: ${paused_want}% (${paused_cpu}%)"
((paused_want < 25)) ||
  fail "paused, a thread of the game wanted the processor ${paused_want}% of 3 s: it spins"

xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then fail "still running 5 s after Escape"; fi
wait "$game_pid" || fail "exit status $? after Escape"
game_pid=
