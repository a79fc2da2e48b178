#!/usr/bin/env bash
# serve-web.sh [PORT]: serves dist/web (made by scripts/build-web.sh) on
# http://127.0.0.1:PORT/ for playing in a local browser; PORT defaults to 8000.
# Only this machine can reach it. Ctrl+C stops it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "usage: $0 [PORT]   (PORT from 1 to 65535, default 8000)" >&2
  exit 2
fi
if [ ! -f "$root/dist/web/index.html" ]; then
  echo "serve-web: $root/dist/web has no page yet: run scripts/build-web.sh first" >&2
  exit 1
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3
echo "stickpuff: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
# Python's server sends .wasm as application/wasm, so browsers compile it while it downloads.
exec "$python" -m http.server "$port" --bind 127.0.0.1 --directory "$root/dist/web"
