#!/usr/bin/env bash
# The board's systemd unit: systemd reads it without a complaint (its program
# and man page found), and its sandboxing keeps systemd's exposure rating at
# or under 2.0 ("OK"; a unit without any is 9.6 "UNSAFE"). Without systemd
# running: systemd-analyze reads the file alone.
#
#   systemd_unit_test.sh UNIT_TEMPLATE MAN_PAGE BOARD_EXE
set -euo pipefail
template=$1
man_page=$2
board=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unit=$scratch/stickpuff-board.service
sed "s|@STICKPUFF_BOARD_BINDIR@|$(dirname "$(realpath "$board")")|" "$template" >"$unit"
mkdir -p "$scratch/man/man1"
cp "$man_page" "$scratch/man/man1/stickpuff-board.1"
if ! out=$(MANPATH=$scratch/man systemd-analyze verify "$unit" 2>&1) || [ -n "$out" ]; then
  echo "FAIL: systemd-analyze verify: $out" >&2
  exit 1
fi
if ! rating=$(systemd-analyze security --offline=true --threshold=20 "$unit" 2>&1); then
  echo "FAIL: the unit's exposure is over 2.0:" >&2
  echo "$rating" | tail -n 30 >&2
  exit 1
fi
echo "$rating" | tail -n 1
