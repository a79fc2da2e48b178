# shellcheck shell=bash
# Sourced by the web build scripts: makes Debian's emscripten work with
# whatever Node.js this machine has, and names how to run its output.
#
#   source scripts/web/env.sh
#   $STICKPUFF_WEB_NODE program.js            # run a node-targeted build
#   cmake ... -DCMAKE_CROSSCOMPILING_EMULATOR="$STICKPUFF_WEB_EMULATOR"
#
# Exports:
#   EMSDK_PYTHON            /usr/bin/python3 unless already set: Debian's
#                           emscripten on Debian's Python
#   NODE_PATH               gains /usr/share/nodejs when node cannot find Debian's
#                           JavaScript modules itself (emcc's optimizer needs acorn
#                           from there; a node not built by Debian does not look there)
#   STICKPUFF_WEB_NODE      node with the options emscripten output needs: node 18+
#                           has its own fetch(), which emscripten's loader then takes
#                           for the .wasm file and fails on a plain file path
#   STICKPUFF_WEB_EMULATOR  the same as a CMake list, for CMAKE_CROSSCOMPILING_EMULATOR
#                           (emcmake's default adds --experimental-wasm-threads, which
#                           node 20 refuses)

if ! command -v emcc >/dev/null 2>&1; then
  echo "scripts/web/env.sh: emcc is missing (run scripts/web/install-packages.sh)" >&2
  return 1
fi
if ! command -v node >/dev/null 2>&1; then
  echo "scripts/web/env.sh: node is missing (run scripts/web/install-packages.sh)" >&2
  return 1
fi

if ! node -e 'require("acorn")' >/dev/null 2>&1 && [ -d /usr/share/nodejs/acorn ]; then
  case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
  esac
fi

# emscripten is Debian's, made for Debian's python3; its launcher takes the
# first python3 in PATH otherwise, which may be another (a pyenv shim costs a
# third of a second of processor time on each of a build's many calls).
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
  export EMSDK_PYTHON=/usr/bin/python3
fi

STICKPUFF_WEB_NODE=$(command -v node)
STICKPUFF_WEB_EMULATOR=$STICKPUFF_WEB_NODE
if "$STICKPUFF_WEB_NODE" --no-experimental-fetch -e 0 >/dev/null 2>&1; then
  STICKPUFF_WEB_NODE="$STICKPUFF_WEB_NODE --no-experimental-fetch"
  STICKPUFF_WEB_EMULATOR="$STICKPUFF_WEB_EMULATOR;--no-experimental-fetch"
fi
export STICKPUFF_WEB_NODE STICKPUFF_WEB_EMULATOR
