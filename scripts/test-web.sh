#!/usr/bin/env bash
# test-web.sh: builds the web version (scripts/build-web.sh --werror) and tests it.
#
#   scripts/test-web.sh [--native DIR] [--host-tools FILE] [--browser-only]
#
# 1. Bit for bit: dist/web-tools/stickpuff-replay.js under node against the
#    native stickpuff-replay, on a 20,000-frame seeded soak script and on the
#    README's example: the --trace output byte for byte, the frames written as
#    PNG byte for byte, and the answers to help and to bad input (output, error
#    text and exit status); and every heads-up text rasterized with the page's
#    cut-down font against the whole font natively (stickpuff-hud-text); and
#    the licences of every library beside the page and the tools.
#    Levels, node against native: the same shipped levels listed; --trace and
#    PNG frames byte for byte on each shipped level by name, on classic.tmx
#    and on the maps of scripts/web/level_fixtures.py by path (every form Tiled
#    saves); and each broken map refused with status 2 and the same one line.
# 2. In a browser: the tests in tests/web (node, playwright-core driving
#    Debian's headless Chromium; scripts/web/install-test-packages.sh installs
#    them) play the page from a local server: page_test.mjs with a keyboard, a
#    game pad and the level controls; screens_test.mjs on a phone held either
#    way, by touch, and on a 1920 x 1080 screen; offline_test.mjs installs it
#    and plays it with the server gone, before and after a new build;
#    runs_test.mjs saves a run played by keys and touch in the page and
#    replays it with the native tool, and opens a run the desktop game
#    recorded (tests/levels/gaps.rec) in the page; settings_test.mjs with
#    the settings panel; board_test.mjs with the real stickpuff-board serving
#    the page and ranking a finish made in it, and with a static server and
#    a board of another origin. Screenshots go to build/web-test/.
#
# --browser-only skips the node-against-native comparisons (part 1) and makes
# only what the browser tests compare with, for a quicker round while working
# on the page. DIR is a native build of this checkout whose stickpuff-replay,
# stickpuff-soak-script, stickpuff-hud-text and stickpuff-board are used
# (scripts/test.sh passes its own); without it
# they are built in build/web-native. --host-tools goes to build-web.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=
browser_only=0
build_options=(--werror)
while (($#)); do
  case $1 in
    --native) native=$2; shift 2 ;;
    --host-tools) build_options+=(--host-tools "$2"); shift 2 ;;
    --browser-only) browser_only=1; shift ;;
    *) echo "usage: $0 [--native DIR] [--host-tools FILE] [--browser-only]" >&2; exit 2 ;;
  esac
done
started=$SECONDS
say() { echo "test-web: $* ($((SECONDS - started)) s)"; }

"$root/scripts/build-web.sh" "${build_options[@]}"
say "built"
if [ -z "$native" ]; then
  native=$root/build/web-native
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DSTICKPUFF_TESTS=OFF \
    -DSTICKPUFF_BENCH=OFF >/dev/null
fi
native=$(cd "$native" && pwd)
cmake --build "$native" -j"${STICKPUFF_JOBS:-2}" \
  --target stickpuff-replay stickpuff-soak-script stickpuff-hud-text stickpuff-board >/dev/null
say "native tools built in $native"

web_replay=(node "$root/dist/web-tools/stickpuff-replay.js")
native_replay=("$native/stickpuff-replay")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL  $*"
  status=1
}

# --- 1. node against native ---------------------------------------------------------
if ((!browser_only)); then
# The README's example is taken from the README itself, so the two stay one.
example=$(sed -n "s/^\`printf '\([^']*\)' | build.*stickpuff-replay.*/\1/p" "$root/README.md")
if [ -z "$example" ]; then
  fail "the README's example script was not found"
else
  printf "%b" "$example" >"$work/example.script"
fi
"$native/stickpuff-soak-script" 20000 1 >"$work/soak.script"

# name, script, PNG every K-th frame
for run in "example example.script 3" "soak soak.script 500"; do
  read -r name script every <<<"$run"
  [ -f "$work/$script" ] || continue
  for side in native web; do
    mkdir -p "$work/$name-$side"
    if [ "$side" = native ]; then replay=("${native_replay[@]}"); else replay=("${web_replay[@]}"); fi
    if ! "${replay[@]}" --trace --png "$work/$name-$side/png" --every "$every" \
      <"$work/$script" >"$work/$name-$side/trace" 2>"$work/$name-$side/stderr"; then
      fail "$name: the $side replay failed: $(head -3 "$work/$name-$side/stderr")"
    fi
  done
  lines=$(wc -l <"$work/$name-native/trace")
  frames=$(find "$work/$name-native/png" -name '*.png' | wc -l)
  if ! cmp -s "$work/$name-native/trace" "$work/$name-web/trace"; then
    fail "$name: the traces differ:"
    diff "$work/$name-native/trace" "$work/$name-web/trace" | head -6 || true
  elif ! diff -r "$work/$name-native/png" "$work/$name-web/png" >/dev/null; then
    fail "$name: frames differ: $(diff -rq "$work/$name-native/png" "$work/$name-web/png" | head -3 || true)"
  elif ((lines == 0 || frames == 0)); then
    fail "$name: nothing to compare ($lines trace lines, $frames frames)"
  else
    echo "ok    $name: $lines trace lines and $frames PNG frames byte-identical, node and native"
  fi
  rm -rf "$work/$name-native/png" "$work/$name-web/png"
done

# Help and bad input: arguments | standard input, answered alike.
cases=(
  "--help|"
  "--trace|5 Q\n"
  "--trace|0 R\n"
  "--frobnicate|"
  "--png|"
  "--png out --at 0|1 -\n"
)
for entry in "${cases[@]}"; do
  args=${entry%%|*}
  input=${entry#*|}
  for side in native web; do
    if [ "$side" = native ]; then replay=("${native_replay[@]}"); else replay=("${web_replay[@]}"); fi
    # shellcheck disable=SC2086 # the arguments split on purpose
    (
      cd "$work" && set +e
      printf "%b" "$input" | "${replay[@]}" $args >"$side.out" 2>"$side.err"
      echo $? >"$side.status"
    )
  done
  if cmp -s "$work/native.out" "$work/web.out" && cmp -s "$work/native.err" "$work/web.err" &&
    cmp -s "$work/native.status" "$work/web.status"; then
    echo "ok    '$args' answered alike: status $(cat "$work/web.status"), $(wc -c <"$work/web.out") + $(wc -c <"$work/web.err") bytes"
  else
    fail "'$args' is answered differently: native status $(cat "$work/native.status"), web $(cat "$work/web.status")"
    diff "$work/native.err" "$work/web.err" | head -4 || true
  fi
done
# The page embeds only the heads-up glyphs; every heads-up text must still
# rasterize as the whole font does natively.
"$native/stickpuff-hud-text" >"$work/hud.native"
node "$root/build/web/stickpuff-hud-text.js" >"$work/hud.web"
if cmp -s "$work/hud.native" "$work/hud.web" && [ -s "$work/hud.native" ]; then
  echo "ok    $(wc -l <"$work/hud.web") heads-up texts rasterize alike with the web's cut-down font"
else
  fail "heads-up texts rasterize differently with the web's font:"
  diff "$work/hud.native" "$work/hud.web" | head -4 || true
fi
fi

# --- levels: node against native -----------------------------------------------------
# The maps are read by pugixml, nlohmann-json, zlib and libsodium compiled to
# WebAssembly on one side and Debian's on the other. A seeded soak with a
# restart half-way plays each level; the broken maps are named from their
# folder, so each message names the file alike.
levels=$work/levels
mkdir -p "$levels/frames" "$levels/errors"
/usr/bin/python3 "$root/scripts/web/level_fixtures.py" "$root/levels/classic.tmx" \
  "$root/dist/web-tools/levels/stickpuff-tiles.tsx" "$levels/maps" >"$levels/fixtures.txt"
"${native_replay[@]}" --list-levels >"$levels/shipped.txt"
"${web_replay[@]}" --list-levels >"$work/web-levels.txt"
if cmp -s "$levels/shipped.txt" "$work/web-levels.txt" && grep -qx classic "$levels/shipped.txt"; then
  echo "ok    the same shipped levels, node and native: $(paste -sd' ' "$levels/shipped.txt")"
else
  fail "the shipped levels differ: native '$(paste -sd' ' "$levels/shipped.txt")', node '$(paste -sd' ' "$work/web-levels.txt")'"
fi
"$native/stickpuff-soak-script" 4000 7 | awk 'NR == 40 { print "restart" } { print }' >"$work/levels.script"
mapfile -t playable < <(sed -n 's/^play //p' "$levels/fixtures.txt")
mapfile -t refused < <(sed -n 's/^refuse //p' "$levels/fixtures.txt")
mapfile -t shipped < "$levels/shipped.txt"
for level in "${shipped[@]}" "$root/dist/web-tools/levels/classic.tmx" "${playable[@]/#/$levels/maps/}"; do
  key=${level##*/}
  for side in native web; do
    ((!browser_only)) || continue
    if [ "$side" = native ]; then replay=("${native_replay[@]}"); else replay=("${web_replay[@]}"); fi
    mkdir -p "$work/level-$side"
    if ! "${replay[@]}" --level "$level" --trace --png "$work/level-$side/png" --every 400 \
      <"$work/levels.script" >"$work/level-$side/trace" 2>"$work/level-$side/stderr"; then
      fail "level $key: the $side replay failed: $(head -3 "$work/level-$side/stderr")"
    fi
  done
  if ((browser_only)); then
    :
  elif ! cmp -s "$work/level-native/trace" "$work/level-web/trace"; then
    fail "level $key: the traces differ:"
    diff "$work/level-native/trace" "$work/level-web/trace" | head -6 || true
  elif ! diff -r "$work/level-native/png" "$work/level-web/png" >/dev/null; then
    fail "level $key: frames differ"
  elif [ "$(grep -c . "$work/level-native/trace")" -ne 4000 ]; then
    fail "level $key: $(grep -c . "$work/level-native/trace") trace lines, not 4000"
  else
    echo "ok    level $key: 4000 trace lines and $(find "$work/level-native/png" -name '*.png' | wc -l) frames byte-identical, node and native"
  fi
  rm -rf "$work/level-native" "$work/level-web"
  # The browser test's reference: the native first frame and trace line.
  printf '1 -\n' | "${native_replay[@]}" --level "$level" --trace --png "$work/first-$key" --at 1 \
    >"$levels/frames/$key.trace"
  mv "$work/first-$key/frame-000001.png" "$levels/frames/$key.png"
done
for name in "${refused[@]}" missing.tmx nosuch; do
  for side in native web; do
    if [ "$side" = native ]; then replay=("${native_replay[@]}"); else replay=("${web_replay[@]}"); fi
    (
      cd "$levels/maps" && set +e
      printf '1 -\n' | "${replay[@]}" --level "$name" --trace >"$work/$side.out" 2>"$work/$side.err"
      echo $? >"$work/$side.status"
    )
  done
  if cmp -s "$work/native.out" "$work/web.out" && cmp -s "$work/native.err" "$work/web.err" &&
    cmp -s "$work/native.status" "$work/web.status" && [ "$(cat "$work/web.status")" = 2 ] &&
    [ "$(wc -l <"$work/web.err")" = 1 ] && [ ! -s "$work/web.out" ]; then
    echo "ok    --level $name refused alike, status 2: $(cat "$work/web.err")"
  else
    fail "--level $name: native status $(cat "$work/native.status"), node $(cat "$work/web.status")"
    diff "$work/native.err" "$work/web.err" | head -4 || true
  fi
  sed 's/^stickpuff-replay: //' "$work/native.err" >"$levels/errors/$name.txt"
done
say "node identity test done"

# The licences of everything linked in travel with the page and the tools, and
# the page links to them.
for dir in web web-tools; do
  notices=$root/dist/$dir/licenses.txt
  missing=()
  for part in stickpuff "DejaVu Sans" SDL2 SDL2_ttf SDL2_image FreeType pugixml nlohmann-json zlib \
    libsodium double-conversion libpng emscripten; do
    grep -q "^======== $part[ :,]" "$notices" 2>/dev/null || missing+=("$part")
  done
  if ((${#missing[@]})); then
    fail "dist/$dir/licenses.txt lacks: ${missing[*]}"
  else
    echo "ok    dist/$dir/licenses.txt: $(grep -c '^======== ' "$notices") licences"
  fi
done
grep -q 'href="licenses.txt"' "$root/dist/web/index.html" || fail "the page does not link to licenses.txt"

# --- 2. the page in headless Chromium -------------------------------------------------
"$root/scripts/web/install-test-packages.sh"
printf '1 -\n' | "${native_replay[@]}" --png "$work/first" --at 1
shots=$root/build/web-test
mkdir -p "$shots"
if ! node "$root/tests/web/page_test.mjs" --dist "$root/dist/web" \
  --frame "$work/first/frame-000001.png" --sky "$root/build/web/generated_assets/sky.bmp" \
  --levels "$levels" --screenshot "$shots/page.png"; then
  fail "the page's browser test (tests/web/page_test.mjs)"
fi
if ! node "$root/tests/web/screens_test.mjs" --dist "$root/dist/web" \
  --frame "$work/first/frame-000001.png" --shots "$shots"; then
  fail "the phone and large-screen browser test (tests/web/screens_test.mjs)"
fi
if ! node "$root/tests/web/offline_test.mjs" --dist "$root/dist/web"; then
  fail "the offline and installing test (tests/web/offline_test.mjs)"
fi
# The committed run on gaps reaches the level's finish, where the figure stops
# for good; the runs test walks on once the run has played, so it opens the
# run's first 1,000 ticks, which end before the finish.
awk '/^#/ { print; next }
  { if (ticks + $1 >= 1000) { print 1000 - ticks, $2; exit } print; ticks += $1 }' \
  "$root/tests/levels/gaps.rec" >"$work/gaps.rec"
if ! node "$root/tests/web/runs_test.mjs" --dist "$root/dist/web" --replay "${native_replay[0]}" \
  --recording "$work/gaps.rec"; then
  fail "the runs test (tests/web/runs_test.mjs)"
fi
if ! node "$root/tests/web/settings_test.mjs" --dist "$root/dist/web"; then
  fail "the page's settings panel (tests/web/settings_test.mjs)"
fi
if ! node "$root/tests/web/board_test.mjs" --dist "$root/dist/web" --board "$native/stickpuff-board" \
  --replay "${native_replay[0]}" --runs "$root/tests/levels"; then
  fail "the page with the leaderboard (tests/web/board_test.mjs)"
fi
say "browser tests done"

if ((status != 0)); then
  echo "test-web: FAILED"
  exit 1
fi
echo "test-web: all passed"
