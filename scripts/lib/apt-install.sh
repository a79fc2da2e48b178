#!/usr/bin/env bash
# apt-install.sh PACKAGE...
# Installs the Debian packages named that are not installed yet; does nothing
# (and needs no root) when all are there. Progress goes to stderr.
#
# STICKPUFF_APT_UNSAFE_IO=1 lets dpkg skip its syncs while unpacking (dpkg's
# --force-unsafe-io): a third less time on a fresh machine, but a crash
# during the install could leave files empty. CI's throwaway machines set it
# (.ci/run); a developer's own machine keeps dpkg's default.
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Another build may be using apt at the same moment: wait for its locks
# (apt-get install waits by itself; apt-get update only says no at once).
for attempt in $(seq 180); do
  if out=$("${sudo_cmd[@]}" apt-get update -qq 2>&1); then
    break
  fi
  if ! grep -q "Could not get lock" <<<"$out" || ((attempt == 180)); then
    echo "$out" >&2
    echo "apt-install: apt-get update failed" >&2
    exit 1
  fi
  sleep 5
done
dpkg_options=()
[ "${STICKPUFF_APT_UNSAFE_IO:-0}" = 1 ] && dpkg_options=(-o Dpkg::Options::=--force-unsafe-io)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 "${dpkg_options[@]}" \
  install -y -qq --no-install-recommends "${missing[@]}" >&2
