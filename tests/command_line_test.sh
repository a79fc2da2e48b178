#!/usr/bin/env bash
# The command line as a new player meets it, on a machine with neither a
# display nor a sound device to be had: --help and --version answer on
# standard output and exit 0; a bad option or value prints the usage to
# standard error and exits 2; a recording that cannot be read (with its line
# number) or a file that cannot be created is refused with exit 2. None of them
# tries the display: that would end in exit 1 and "cannot open a display".
# The keys in force are listed from the settings file; a settings file with
# mistakes is reported in one line naming the file and the line, and never
# stops the game or changes the file.
#
#   command_line_test.sh GAME REPLAY VERSION
set -euo pipefail
game=$1
replay=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run ARG...: sets status, out and err.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
    timeout 10 "$game" "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  [ ! -e "$work/sound.raw" ] || fail "$*: the sound device was opened"
  if grep -q 'display' "$work/err"; then fail "$*: the display was tried: $err"; fi
}

run --help
[ "$status" = 0 ] || fail "--help: exit status $status ($err)"
[ -z "$err" ] || fail "--help wrote to standard error: $err"
for item in --scale --fullscreen --mute --record --play --trace --ghost --settings --reset-settings \
  --reset-bests --yes --list-keys --version F11 Alt+Enter Escape pause; do
  grep -q -- "$item" <<<"$out" || fail "--help does not mention $item"
done
run --version
[ "$status" = 0 ] && [ "$out" = "stickpuff $version" ] && [ -z "$err" ] ||
  fail "--version: status $status, out '$out', err '$err'"

for args in "--bogus" "--scale 0" "--scale 9" "--scale two" "--scale" "--record" "level2" \
  "--mute=1" "--help --bogus" "--settings" "--settings --list-keys" "--list-keys=yes" "--yes"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" = 2 ] || fail "$args: exit status $status, not 2"
  [ -z "$out" ] || fail "$args: wrote to standard output: $out"
  grep -q '^usage: stickpuff ' <<<"$err" || fail "$args: no usage line on standard error: $err"
done

printf '# by hand\n5 R\n4 RQ\n' >"$work/bad.rec"
run --play "$work/bad.rec"
[ "$status" = 2 ] && grep -q "bad.rec: line 3: input 'Q'" <<<"$err" ||
  fail "a bad recording line: status $status, $err"
run --play "$work/missing.rec"
[ "$status" = 2 ] && grep -q "cannot open the recording '$work/missing.rec': No such file" <<<"$err" ||
  fail "a missing recording: status $status, $err"
run --record "$work/no-dir/new.rec"
[ "$status" = 2 ] && grep -q "cannot create the recording '$work/no-dir/new.rec'" <<<"$err" ||
  fail "an uncreatable recording: status $status, $err"
run --trace "$work"
[ "$status" = 2 ] && grep -q "cannot create the trace '$work'" <<<"$err" ||
  fail "an uncreatable trace: status $status, $err"
run --record "$work/bad.rec" --play "$work/bad.rec"
[ "$status" = 2 ] && grep -q "name the same file" <<<"$err" || fail "one file twice: status $status, $err"
grep -q '4 RQ' "$work/bad.rec" || fail "a refused --record overwrote its file"

# Maps that cannot be played: one line naming the file, exit 2, no window.
printf '<map orientation="isometric"' >"$work/cut.tmx"
printf '{"type": "map", "orientation": "orthogonal", "width": 5, "height": 5, "tilewidth": 16, "tileheight": 16, "layers": []}' >"$work/small-tiles.tmj"
for map in cut.tmx small-tiles.tmj missing.tmx; do
  run --level "$work/$map"
  [ "$status" = 2 ] || fail "--level $map: exit status $status, not 2 ($err)"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q "^stickpuff: $work/$map: " <<<"$err" ||
    fail "--level $map: not one line naming the file: $err"
done
run --level no-such-level
[ "$status" = 2 ] && grep -q "no level or file 'no-such-level'" <<<"$err" ||
  fail "an unknown level name: status $status, $err"
# A recording made on one level is refused on another, naming both.
printf '# stickpuff 1.0.0 recording: x\n# level sha256:%s elsewhere\n5 R\n' \
  "$(printf '0%.0s' $(seq 64))" >"$work/elsewhere.rec"
run --play "$work/elsewhere.rec"
[ "$status" = 2 ] && grep -q "recorded on the level 'elsewhere'.*not on the level 'classic'" <<<"$err" ||
  fail "a recording of another level: status $status, $err"
# So is a ghost to race; and one that cannot be read or found: one line each.
for ghost in "elsewhere.rec:recorded on the level 'elsewhere'" "bad.rec:line 3: input 'Q'" \
  "missing.rec:cannot open the run to race"; do
  run --ghost "$work/${ghost%%:*}"
  [ "$status" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "${ghost#*:}" <<<"$err" ||
    fail "--ghost ${ghost%%:*}: not one line saying '${ghost#*:}' with exit 2: status $status, $err"
done

# The keys in force: the defaults, from the usual place, which is not made.
run --list-keys
[ "$status" = 0 ] && [ -z "$err" ] || fail "--list-keys: status $status, $err"
grep -qx "; the keys and pad controls in force; settings file: $work/config/stickpuff/settings.ini" <<<"$out" ||
  fail "--list-keys does not name the settings file: $out"
for line in 'walk_left = @H, Left, Keypad 4' 'jump = @Z, Space' 'pause = P' 'quit = Escape' \
  'fullscreen = F11, Alt+Return, Alt+Keypad Enter' 'jump = a' 'pause = start' 'levels = Tab' \
  'menu_back = Escape' 'menu_choose = Return, Keypad Enter, Space' 'levels = leftshoulder' 'again = x' 'next_level = y' 'menu_up = dpup'; do
  grep -qxF "$line" <<<"$out" || fail "--list-keys does not list '$line': $out"
done
[ ! -e "$work/config" ] || fail "--list-keys made the settings folder"
# A file with a mistake: one line naming it and the line, the rest taken, the file as it was.
mkdir -p "$work/config/stickpuff"
printf '[keys]\njump = W\n\n[pad]\nfart = x, +nothing\n' >"$work/config/stickpuff/settings.ini"
cp "$work/config/stickpuff/settings.ini" "$work/mine.ini"
run --list-keys
[ "$status" = 0 ] || fail "a settings file with a mistake: status $status"
[ "$err" = "stickpuff: $work/config/stickpuff/settings.ini: line 5: fart: no pad button or stick direction is named '+nothing'; the defaults stand for what is wrong, and the game leaves the file as it is" ] ||
  fail "a settings file with a mistake: $err"
grep -qxF 'jump = W' <<<"$out" && grep -qxF 'fart = b' <<<"$out" ||
  fail "the good line was not taken, or the bad one has not its default: $out"
cmp -s "$work/mine.ini" "$work/config/stickpuff/settings.ini" || fail "the player's file was changed"
# --settings FILE and --reset-settings.
run --settings "$work/other.ini" --reset-settings --list-keys
[ "$status" = 0 ] && [ -z "$err" ] && grep -q '^jump = @Z, Space$' "$work/other.ini" ||
  fail "--settings FILE --reset-settings: status $status, $err, $(cat "$work/other.ini" 2>&1)"
grep -qxF "; the keys and pad controls in force; settings file: $work/other.ini" <<<"$out" ||
  fail "--settings FILE is not the file in force: $out"
cmp -s "$work/mine.ini" "$work/config/stickpuff/settings.ini" || fail "--settings FILE changed the usual file"

# --reset-bests: nothing goes without the player's word, and a file that is no
# best of the game's never goes.
bests=$work/data/stickpuff/bests
level=$(printf 'e%.0s' $(seq 64))
mkdir -p "$bests"
printf '# stickpuff personal best: 3 ticks\n# level sha256:%s hills\n3 R\n' "$level" >"$bests/$level.rec"
printf 'mine\n' >"$bests/notes.txt"
run --reset-bests </dev/null
[ "$status" = 2 ] && grep -q -- '--reset-bests asks before it clears.*give --yes' <<<"$err" ||
  fail "--reset-bests without a terminal: status $status, $err"
[ -e "$bests/$level.rec" ] || fail "--reset-bests without a terminal cleared the bests"
# On a terminal (script(1) makes one) it asks, and 'n' keeps them.
if command -v script >/dev/null; then
  answer=$(printf 'n\n' | XDG_DATA_HOME="$work/data" timeout 10 script -qec "'$game' --reset-bests" /dev/null) ||
    fail "--reset-bests answered 'n': status $?"
  grep -q "Clear the personal bests of 1 level kept in $bests? .*\[y/N\]" <<<"$answer" &&
    grep -q 'the personal bests are kept' <<<"$answer" || fail "--reset-bests on a terminal: $answer"
  [ -e "$bests/$level.rec" ] || fail "--reset-bests answered 'n' cleared the bests"
fi
run --reset-bests --yes </dev/null
[ "$status" = 0 ] && [ "$out" = "cleared the personal bests of 1 level" ] ||
  fail "--reset-bests --yes: status $status, out '$out', err '$err'"
[ "$err" = "stickpuff: $bests/notes.txt: is not a personal best (a best is named by its level's SHA-256 and .rec); the game leaves it as it is" ] ||
  fail "--reset-bests --yes: the stranger in the folder is not reported in one line: $err"
[ ! -e "$bests/$level.rec" ] && [ "$(cat "$bests/notes.txt")" = mine ] ||
  fail "--reset-bests --yes: $(ls -a "$bests")"
run --reset-bests </dev/null
[ "$status" = 0 ] && [ "$out" = "no personal bests to clear in $bests" ] ||
  fail "--reset-bests with none kept: status $status, out '$out'"

replay_version=$("$replay" --version)
[ "$replay_version" = "stickpuff-replay $version" ] || fail "stickpuff-replay --version: $replay_version"
echo "help, version, bad options and unusable files answered without a display or a sound device"
