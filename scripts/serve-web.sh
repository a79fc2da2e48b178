#!/usr/bin/env bash
# serve-web.sh [--lan] [PORT]: serves dist/web (made by scripts/build-web.sh)
# on port PORT (default 8000) for playing in a browser. Without --lan only this
# machine can reach it (http://127.0.0.1:PORT/); with --lan, phones and other
# computers on the same network can too, at this machine's address. Ctrl+C
# stops it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bind=127.0.0.1
port=8000
usage() {
  echo "usage: $0 [--lan] [PORT]   (PORT from 1 to 65535, default 8000)" >&2
  exit 2
}
while (($#)); do
  case $1 in
    --lan) bind=0.0.0.0; shift ;;
    -*) usage ;;
    *) port=$1; shift ;;
  esac
done
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  usage
fi
if [ ! -f "$root/dist/web/index.html" ]; then
  echo "serve-web: $root/dist/web has no page yet: run scripts/build-web.sh first" >&2
  exit 1
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3
if [ "$bind" = 127.0.0.1 ]; then
  echo "stickpuff: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
else
  addresses=$(hostname -I 2>/dev/null || true)
  echo "stickpuff: on this network, open http://<this machine's address>:$port/ (Ctrl+C stops the server)"
  for address in $addresses; do
    [[ $address == *:* ]] || echo "  http://$address:$port/"
  done
fi
# Python's server sends .wasm as application/wasm, so browsers compile it while it downloads.
exec "$python" -m http.server "$port" --bind "$bind" --directory "$root/dist/web"
