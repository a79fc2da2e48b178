#!/usr/bin/env bash
# The game as a player gets it: the installed tree passes the desktop,
# AppStream and manual-page checkers and holds the levels, the .deb passes
# lintian with no hardening tag, installs with apt, starts and shows its
# window, answers --version, lists its levels and plays one by name, and
# leaves nothing behind when purged. Needs root (it installs the package on
# this machine).
#   tests/package_test.sh BUILD_DIR DEB
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
deb=$(realpath "$2")
id=io.github.stickpuff.stickpuff
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "-- installed tree under a prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
p=$work/prefix
for f in games/stickpuff bin/stickpuff-replay share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man6/stickpuff.6.gz share/man/man1/stickpuff-replay.1.gz \
  share/doc/stickpuff/README.md share/doc/stickpuff/copyright share/doc/stickpuff/LICENSE.DejaVuSans; do
  [ -e "$p/$f" ] || fail "cmake --install did not lay out $f"
done
# The leaderboard server, its manual page and its service, unless the build
# was configured without it (-DSTICKPUFF_BOARD=OFF).
board_files=()
if ! grep -q '^STICKPUFF_BOARD:BOOL=OFF$' "$build/CMakeCache.txt"; then
  [ -x "$build/stickpuff-board" ] || fail "the build has no stickpuff-board to package"
  board_files=(bin/stickpuff-board share/man/man1/stickpuff-board.1.gz lib/systemd/system/stickpuff-board.service)
fi
for f in "${board_files[@]}"; do
  [ -e "$p/$f" ] || fail "cmake --install did not lay out $f"
done
# The levels: every map of the source's levels folder with the tileset it is
# drawn with, where the installed game finds and lists them.
shopt -s nullglob
maps=("$root"/levels/*.tmx "$root"/levels/*.tmj)
shopt -u nullglob
shipped=$(for map in "${maps[@]}"; do name=${map##*/}; echo "${name%.*}"; done | sort -u)
for map in "${maps[@]}" stickpuff-tiles.tsx stickpuff-tiles.png; do
  f=share/games/stickpuff/levels/${map##*/}
  [ -s "$p/$f" ] || fail "cmake --install did not lay out $f"
done
listed=$("$p/games/stickpuff" --list-levels | sort -u) || fail "the installed stickpuff --list-levels failed"
[ "$listed" = "$shipped" ] || fail "the installed game lists the levels '$(echo $listed)', not '$(echo $shipped)'"
for size in 32 64 128 256; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -e "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height (big-endian words at bytes 16 and 20).
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon ${size}x${size} is ${w}x${h}"
done
desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata"
pages=(man6/stickpuff.6.gz man1/stickpuff-replay.1.gz)
((${#board_files[@]} == 0)) || pages+=(man1/stickpuff-board.1.gz)
for page in "${pages[@]}"; do
  warnings=$(zcat "$p/share/man/$page" | groff -man -ww -Tutf8 -z 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

echo "-- lintian"
# --display-info: the hardening tags (no fortified functions, no BIND_NOW, no
# PIE, ...) are only informational to lintian, yet the programs read maps and
# recordings from strangers, so any of them fails here.
lintian --display-info --fail-on error "$deb" >"$work/lintian" 2>&1 || {
  cat "$work/lintian"
  fail "lintian reports errors"
}
cat "$work/lintian"
if grep -E '(^|[[:space:]])hardening-' "$work/lintian" >/dev/null; then
  fail "lintian finds the programs not hardened: $(grep -oE 'hardening-[a-z-]+ [^ ]+' "$work/lintian" | sort -u | tr '\n' ' ')"
fi

echo "-- install, run, purge"
if dpkg-query -W -f='${Status}' stickpuff 2>/dev/null | grep -q "install ok installed"; then
  fail "stickpuff is already installed on this machine; purge it first"
fi
purge() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -qq stickpuff >/dev/null 2>&1 || true; }
trap 'purge; rm -rf "$work"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$deb" >/dev/null ||
  fail "apt-get install $deb"
dpkg -L stickpuff >"$work/files"
grep -qx /usr/games/stickpuff "$work/files" || fail "the game is not in /usr/games"
version=$(/usr/games/stickpuff --version) || fail "stickpuff --version failed"
expected=$(dpkg-query -W -f='${Version}' stickpuff)
[ "$version" = "stickpuff $expected" ] || fail "stickpuff --version says '$version', the package is $expected"
"$root/tests/window_test.sh" /usr/games/stickpuff || fail "the installed game did not show its window"
listed=$(/usr/games/stickpuff --list-levels | sort -u) || fail "stickpuff --list-levels failed"
[ "$listed" = "$shipped" ] || fail "the installed game lists the levels '$(echo $listed)', not '$(echo $shipped)'"
# A shipped level by name, headless: the installed replay tool crosses it.
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$root/tests/level_crossing_test.sh" \
  /usr/bin/stickpuff-replay hills "$root/tests/levels/hills.rec" >/dev/null ||
  fail "the installed stickpuff-replay did not cross the level hills"

if ((${#board_files[@]})); then
  board_version=$(/usr/bin/stickpuff-board --version) || fail "stickpuff-board --version failed"
  [ "$board_version" = "stickpuff-board $expected" ] || fail "stickpuff-board --version says '$board_version'"
  out=$(systemd-analyze verify /usr/lib/systemd/system/stickpuff-board.service 2>&1) && [ -z "$out" ] ||
    fail "the installed service unit: $out"
fi

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -qq stickpuff >/dev/null ||
  fail "apt-get purge stickpuff"
left=()
while read -r path; do
  # Folders the system shares (/usr, /usr/share/...) stay; the package's files must not.
  if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done <"$work/files"
((${#left[@]} == 0)) || fail "files left after purge: ${left[*]}"
if dpkg-query -W -f='${Status}' stickpuff 2>/dev/null | grep -q " installed"; then
  fail "still registered after purge"
fi
echo "package: validators clean, lintian clean and hardened, installed, ran, --version '$version'," \
  "levels $(echo $listed), purged $(wc -l <"$work/files") paths"
