#!/usr/bin/env bash
# House rules a machine can check: the code is formatted with the checked-in
# style, nothing above the platform layer includes SDL, the folders' includes
# point one way, and no code tests for Windows with #if.
set -euo pipefail
root=$1
cd "$root"
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/dev/null; then
  echo "FAIL: not formatted; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
  status=1
fi
if grep -rnE '#include\s*[<"]SDL' src --include='*.cpp' --include='*.h' | grep -v '^src/platform/'; then
  echo "FAIL: only src/platform may include SDL" >&2
  status=1
fi
# The drivers (the platform back ends, the tools, the servers) put the game
# together and run it; the game never includes them, and the component layer
# knows nothing of the game.
game_folders=(app game replay player clouds world assets settings)
for folder in "${game_folders[@]}"; do
  [ -d "src/$folder" ] || continue
  if grep -rnE '#include\s*"(platform|tools|server|replay_cli|png_frames|peak_memory)[/.]' "src/$folder" \
    --include='*.cpp' --include='*.h'; then
    echo "FAIL: src/$folder includes a driver (platform, tools, server); the arrows point the other way" >&2
    status=1
  fi
done
game_pattern=$(IFS='|'; echo "${game_folders[*]}|platform")
if grep -rnE "#include\s*\"($game_pattern)/" src/engine --include='*.cpp' --include='*.h'; then
  echo "FAIL: src/engine includes the game or its platform; the components know nothing of either" >&2
  status=1
fi
# What differs by platform lives in a platform's own files that CMake picks
# (src/platform/<platform>/, tests/support/<platform>/), not in #ifs.
if grep -rnE '^\s*#\s*(if|ifdef|ifndef|elif).*\b(_WIN32|_WIN64|__MINGW32__|__MINGW64__|__CYGWIN__)\b' \
  src tools tests bench fuzz --include='*.cpp' --include='*.h'; then
  echo "FAIL: a platform test in the code; put it in a platform's own file" >&2
  status=1
fi
exit $status
