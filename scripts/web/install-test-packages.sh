#!/usr/bin/env bash
# Installs the browser tests' npm packages (tests/web/package.json, pinned by
# its package-lock.json: playwright-core, which drives Debian's Chromium and
# downloads no browser, and pngjs) into tests/web/node_modules, when missing or
# when the lock file changed; the Debian packages first (node, npm, Chromium).
#
#   scripts/web/install-test-packages.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/web/install-packages.sh"
dir=$root/tests/web
stamp=$dir/node_modules/.installed-lock.json
if ! cmp -s "$dir/package-lock.json" "$stamp"; then
  echo "install-test-packages: npm ci in tests/web" >&2
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >&2)
  cp "$dir/package-lock.json" "$stamp"
fi
