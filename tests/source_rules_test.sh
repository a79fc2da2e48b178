#!/usr/bin/env bash
# House rules a machine can check: the code is formatted with the checked-in
# style, and nothing above the platform layer includes SDL.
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
exit $status
