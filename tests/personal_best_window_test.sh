#!/usr/bin/env bash
# Personal bests in the real game under Xvfb, keys sent by xdotool as a player
# presses them, on a map of the player's own whose finish is a few steps away:
#   - a try that reaches the finish is kept as the level's best, in the
#     player's data folder ($XDG_DATA_HOME/stickpuff/bests), as a recording
#     that the replay tool's --verify finds to finish in the time it states;
#   - the level menu then shows that time on the level's row;
#   - "again" (R) starts a new try; a faster one takes the best's place.
#
#   personal_best_window_test.sh GAME REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
x_test game replay -- "$@"
x_session_start 1024 768

# The player's map: the first shipped level with its finish moved to a few
# steps from the start, and the tileset beside it, as the Tiled editor saves one.
levels=$XDG_DATA_HOME/stickpuff/levels
bests=$XDG_DATA_HOME/stickpuff/bests
mkdir -p "$levels"
shipped_folder=$(dirname "$game")/levels
sed 's/name="finish" x="[0-9]*" y="[0-9]*" width="[0-9]*" height="[0-9]*"/name="finish" x="192" y="0" width="32" height="480"/' \
  "$shipped_folder/hills.tmx" >"$levels/dash.tmx"
grep -q 'name="finish" x="192"' "$levels/dash.tmx" || fail "the finish of the test's map was not moved"
cp "$shipped_folder"/*.tsx "$shipped_folder"/*.png "$levels/"
# (A tick stood still does not finish: --verify says so with status 3.)
digest=$({ echo "1 -" | "$replay" --level "$levels/dash.tmx" --verify /dev/stdin || true; } |
  sed -n 's/^level: dash sha256:\([0-9a-f]*\)$/\1/p')
[ -n "$digest" ] || fail "the replay tool does not name the level's fingerprint"
best=$bests/$digest.rec

lines() { wc -l <"$work/game.trace"; }
best_ticks() { sed -n '1s/^# stickpuff personal best: \([0-9]*\) ticks$/\1/p' "$best"; }
# run_to_finish: holds Right until a best file newer than `since` is there.
run_to_finish() {
  xdotool keydown Right
  for _ in $(seq 150); do
    [ -f "$best" ] && [ "$best" -nt "$work/since" ] && break
    sleep 0.1
  done
  xdotool keyup Right
  [ -f "$best" ] && [ "$best" -nt "$work/since" ] || fail "no best was kept after running to the finish"
}
# menu_row_digest NAME: the level menu's last row (the player's map) as
# pixels, dumped to NAME.xwd; the menu is closed again.
menu_row_digest() {
  xdotool key Tab
  sleep 0.5
  xwd -silent -id "$wid" >"$work/$1.xwd"
  xdotool key Escape
  local entries panel_top row_top
  entries=$(($("$game" --list-levels | wc -l) + 1))
  panel_top=$(((453 - (entries + 3) * 32) / 2))
  row_top=$((panel_top + 64 + (entries - 1) * 32))
  python3 "$here/window_pixels.py" digest "$work/$1.xwd" 332 "$row_top" 200 32
}

SDL_AUDIODRIVER=dummy "$game" --level "$levels/dash.tmx" --trace "$work/game.trace" \
  2>"$work/game.log" &
game_pid=$!
find_game_window
for _ in $(seq 100); do [ "$(lines)" -ge 30 ] && break; sleep 0.05; done
without_best=$(menu_row_digest menu-before)
touch "$work/since"

# ---- the first finish: kept, and checked by the replay tool ----
sleep 1  # a slow start, so that the next try can beat it
run_to_finish
first=$(best_ticks)
[ -n "$first" ] || fail "the best file does not begin with its time: $(head -n1 "$best")"
verdict=$("$replay" --verify "$best" --level "$levels/dash.tmx") ||
  fail "the kept best does not check out: $verdict"
grep -qx "finish: tick $first (.*)" <<<"$verdict" ||
  fail "the kept best states $first ticks, its replay says: $verdict"
echo "first try: kept as the best in $first ticks, and --verify agrees"

# ---- the menu shows it ----
with_best=$(menu_row_digest menu-after)
[ "$with_best" != "$without_best" ] || fail "the level's row in the menu looks as it did before its best"
echo "the menu's row for the level changed with its best"

# ---- again, faster ----
sleep 0.3
touch "$work/since"
sleep 0.1
xdotool key r keydown Right
run_to_finish
second=$(best_ticks)
((second < first)) || fail "the faster try ($second ticks) did not replace the best ($first)"
"$replay" --verify "$best" --level "$levels/dash.tmx" >/dev/null || fail "the new best does not check out"
ls "$bests" | grep -qvx "$digest.rec" && fail "files beside the best: $(ls -a "$bests")"
quit_game
echo "again: the faster try ($second ticks) took the best's place"
