#!/usr/bin/env bash
# House rules a machine can check: the code is formatted with the checked-in
# style, nothing above the platform layer includes SDL, and no code tests for
# Windows with #if.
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
# What differs by platform lives in a platform's own files that CMake picks
# (src/platform/<platform>/, tests/support/<platform>/), not in #ifs.
if grep -rnE '^\s*#\s*(if|ifdef|ifndef|elif).*\b(_WIN32|_WIN64|__MINGW32__|__MINGW64__|__CYGWIN__)\b' \
  src tools tests bench fuzz --include='*.cpp' --include='*.h'; then
  echo "FAIL: a platform test in the code; put it in a platform's own file" >&2
  status=1
fi
exit $status
