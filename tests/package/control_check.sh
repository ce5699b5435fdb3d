#!/usr/bin/env bash
# The package's control fields: name and version from the project, Depends worked out from the
# binary's libraries, the emoji font recommended, the description the AppStream file's, and no
# maintainer scripts.
# Usage: control_check.sh <.deb> <version> <metainfo file>
set -uo pipefail
deb=$1 version=$2 metainfo=$3
source "$(dirname "$0")/../support/checks.sh"
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  [ "$(field "$1")" = "$2" ] || check_fail "$1 is '$(field "$1")', not '$2'"
}

expect_field Package growdeck
expect_field Version "$version"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Section x11
expect_field Priority optional
expect_field Recommends fonts-noto-color-emoji
field Maintainer | grep -Eq '^[^<>]+ <[^@<>]+@[^@<>]+>$' || check_fail "Maintainer is not 'Name <address>': $(field Maintainer)"
field Homepage | grep -Eq '^https://' || check_fail "Homepage is not an https address: $(field Homepage)"

# Depends: what dpkg-shlibdeps found for the libraries the binary links, with versions.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# Every library the packed binary needs, found through the package that ships it here.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
needed=$(objdump -p "$unpacked/usr/bin/growdeck" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || check_fail "the packed binary names no libraries"
for soname in $needed; do
  path=$(ldconfig -p | awk -v so="$soname" '$1 == so && /x86-64/ { print $NF; exit }')
  [ -n "$path" ] || check_fail "no installed library is $soname"
  library=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1)
  [ -n "$library" ] || library=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1)
  [ -n "$library" ] || check_fail "no package ships $soname ($path)"
  grep -qxF "$library" <<<"$names" || check_fail "Depends lacks $library, which ships $soname: $depends"
done
# The toolkit and the X libraries at least, whatever the linker kept.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libx11-6; do
  grep -qxF "$library" <<<"$names" || check_fail "Depends lacks $library: $depends"
done
grep -q '(>= ' <<<"$depends" || check_fail "Depends names no versions, as dpkg-shlibdeps would: $depends"
grep -q 'fonts-noto-color-emoji' <<<"$depends" && check_fail "the emoji font is a dependency, not a recommendation"

# The description: the AppStream summary, then the words of its paragraphs in order.
expected=$(python3 - "$metainfo" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.findtext("summary").strip())
print(" | ".join(" ".join(p.text.split()) for p in root.find("description").findall("p")))
PY
)
actual=$(field Description | python3 -c '
import sys
lines = sys.stdin.read().rstrip("\n").split("\n")
print(lines[0])
paragraphs = " ".join(line.strip() for line in lines[1:]).split(" . ")
print(" | ".join(" ".join(p.split()) for p in paragraphs))
')
[ "$actual" = "$expected" ] || check_fail "the description is not the AppStream one:
$actual
---
$expected"
long=$(field Description | awk 'length($0) > 80')
[ -z "$long" ] || check_fail "description lines longer than 80 columns: $long"

# No maintainer scripts: the control archive holds the control file and the checksums only.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || check_fail "the control archive holds: $control"

check_done "$(field Package) $(field Version), Depends: $depends"
