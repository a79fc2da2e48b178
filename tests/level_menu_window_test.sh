#!/usr/bin/env bash
# The level menu in the real game under Xvfb with a window manager, keys and
# the pointer sent by xdotool as from a player:
#   - Tab opens the menu over the view, lit on the level played, and no tick
#     runs while it is open;
#   - Down and Return choose a shipped level, which starts at once: the
#     game's trace from there is the replay tool's on that level;
#   - a map in the player's levels folder ($XDG_DATA_HOME/stickpuff/levels)
#     is listed after the shipped ones, and a click on its row plays it;
#   - Escape in the menu closes the menu, not the game; out of it, it quits.
#
#   level_menu_window_test.sh GAME REPLAY
set -euo pipefail
game=$1
replay=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/game.log" ] && sed 's/^/game: /' "$work/game.log" >&2
  exit 1
}
. "$here/x_session.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start 1024 768
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/stickpuff/levels"
mapfile -t shipped < <("$game" --list-levels)
[ "${#shipped[@]}" -ge 3 ] || fail "fewer than three shipped levels: ${shipped[*]}"
# The game starts on classic, so the menu opens on its row.
classic=-1
for i in "${!shipped[@]}"; do [ "${shipped[$i]}" = classic ] && classic=$i; done
((classic >= 0)) || fail "classic is not listed: ${shipped[*]}"
# The player's own map: the first shipped one under another name, with the
# tileset it names beside it, as the Tiled editor saves a map.
shipped_folder=$(dirname "$game")/levels
cp "$shipped_folder/${shipped[0]}.tmx" "$XDG_DATA_HOME/stickpuff/levels/zz-mine.tmx"
cp "$shipped_folder"/*.tsx "$shipped_folder"/*.png "$XDG_DATA_HOME/stickpuff/levels/"

lines() { wc -l <"$work/game.trace"; }
# settled: waits until no tick has come for half a second; prints the count.
settled() {
  local before after
  after=$(lines)
  for _ in $(seq 20); do
    before=$after
    sleep 0.5
    after=$(lines)
    [ "$after" = "$before" ] && break
  done
  [ "$after" = "$before" ] || fail "ticks go on with the menu open ($before, then $after)"
  echo "$after"
}
# played_from LINE LEVEL: the trace after line LINE, idle, is the replay
# tool's trace of LEVEL from its start (frame numbers aside); and not
# classic's, so the check can tell levels apart.
played_from() {
  local from=$1 level=$2 count
  for _ in $(seq 100); do (($(lines) >= from + 40)) && break; sleep 0.1; done
  tail -n +"$((from + 1))" "$work/game.trace" | head -n 40 | sed 's/^frame=[0-9]* //' >"$work/after"
  count=$(wc -l <"$work/after")
  [ "$count" = 40 ] || fail "only $count ticks after $level was chosen"
  echo "40 -" | "$replay" --level "$level" --trace | sed 's/^frame=[0-9]* //' >"$work/expected"
  echo "40 -" | "$replay" --trace | sed 's/^frame=[0-9]* //' >"$work/classic"
  cmp -s "$work/expected" "$work/classic" && fail "$level starts as classic does: the check tells nothing"
  cmp -s "$work/after" "$work/expected" ||
    fail "after choosing $level the game does not play it: $(diff "$work/after" "$work/expected" | head -n6)"
}

SDL_AUDIODRIVER=dummy "$game" --trace "$work/game.trace" 2>"$work/game.log" &
game_pid=$!
find_game_window
for _ in $(seq 100); do [ "$(lines)" -ge 30 ] && break; sleep 0.05; done

# ---- the keys ----
xdotool key Tab
stopped=$(settled)
xwd -silent -id "$wid" >"$work/menu.xwd"
# The panel: 16 tiles wide and centred, as tall as the list (the shipped
# levels and the player's map) and its title and walls; its rows start two
# tiles below its top. Classic's row is lit; the one below it is dark.
entries=$((${#shipped[@]} + 1))
first_row=$(((453 - (entries + 3) * 32) / 2 + 64 + classic * 32))
colour() { python3 "$here/window_pixels.py" count "$work/menu.xwd" "$1" 124 "$2" 416 32; }
lit=465a8c inside=181c28
(($(colour $lit "$first_row") > 300 * 32)) ||
  fail "classic's row is not lit ($(colour $lit "$first_row") lit pixels)"
(($(colour $inside $((first_row + 32))) > 300 * 32)) || fail "the row below classic's is not dark"
(($(colour $lit $((first_row + 32))) == 0)) || fail "the row below classic's is lit too"
xdotool key Down Down
sleep 0.3
[ "$(lines)" = "$stopped" ] || fail "the menu's keys made the game tick"
xdotool key Return
listed=("${shipped[@]}" "$XDG_DATA_HOME/stickpuff/levels/zz-mine.tmx")
two_down=${listed[$(((classic + 2) % entries))]}
played_from "$stopped" "$two_down"
echo "keys: Tab stopped the game at tick $stopped; Down, Down, Return played $two_down"

# ---- the pointer ----
xdotool key Tab
stopped=$(settled)
# The map of the player's own comes last; its row is found by its place:
# the list's rows start two tiles below the panel's top.
entries=$((${#shipped[@]} + 1))
panel_top=$(((453 - (entries + 3) * 32) / 2))
row_y=$((panel_top + 64 + (entries - 1) * 32 + 16))
xdotool mousemove --window "$wid" 300 "$row_y"
sleep 0.2
xdotool click 1
played_from "$stopped" "$XDG_DATA_HOME/stickpuff/levels/zz-mine.tmx"
echo "pointer: a click on the last row played the map in the player's levels folder"

# ---- Escape ----
xdotool key Tab
stopped=$(settled)
xdotool key Escape
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "Escape in the menu ended the game"
((($(lines)) > stopped)) || fail "the game did not go on after Escape closed the menu"
quit_game
echo "Escape closed the menu and the game went on; out of it, Escape quit"
