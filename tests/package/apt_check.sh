#!/usr/bin/env bash
# apt can install the package on this system: every dependency resolves (a simulation, so
# nothing is installed).
# Usage: apt_check.sh <.deb>
set -uo pipefail
deb=$(realpath "$1")
output=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1)
status=$?
echo "$output"
[ "$status" = 0 ] || { echo "FAIL: apt-get install --simulate ended with status $status" >&2; exit 1; }
grep -Eq '^Inst growdeck \(|^growdeck is already the newest version' <<<"$output" ||
  { echo "FAIL: apt would not install growdeck" >&2; exit 1; }
echo "PASS: apt resolves the package's dependencies"
