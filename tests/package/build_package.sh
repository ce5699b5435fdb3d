#!/usr/bin/env bash
# Makes the Debian package from the build tree with CPack, as the release preset's package
# step does, into a clean folder; fails unless exactly the one expected file comes out.
# Usage: build_package.sh <cpack> <CPackConfig.cmake> <output folder> <expected .deb name>
set -euo pipefail
cpack=$1 config=$2 out=$3 expected=$4
rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; exit 1; }
made=$(cd "$out" && ls -- *.deb 2>/dev/null || true)
[ "$made" = "$expected" ] || { echo "FAIL: CPack made '$made', not '$expected'" >&2; cat "$out/cpack.log" >&2; exit 1; }
echo "$expected: $(stat -c %s "$out/$expected") bytes, $(dpkg-deb -f "$out/$expected" Installed-Size) KiB installed"
