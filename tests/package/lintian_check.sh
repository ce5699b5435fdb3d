#!/usr/bin/env bash
# Debian's own package checker: no error and no warning. Everything it says is printed.
# Usage: lintian_check.sh <lintian> <.deb>
set -uo pipefail
lintian=$1 deb=$2
output=$("$lintian" --fail-on none "$deb" 2>&1)
status=$?
echo "lintian $("$lintian" --version | awk '{print $2}') on $(basename "$deb"):"
echo "${output:-(nothing)}"
[ "$status" = 0 ] || { echo "FAIL: lintian ended with status $status" >&2; exit 1; }
if grep -Eq '^[EW]: ' <<<"$output"; then
  echo "FAIL: lintian reports errors or warnings" >&2
  exit 1
fi
echo "PASS: no errors, no warnings"
