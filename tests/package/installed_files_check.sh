#!/usr/bin/env bash
# The package's files as they land, unpacked into a throwaway root the way dpkg puts them:
# the menu entry and the AppStream file pass their validators, each icon is the size its folder
# says, the manual page renders without a warning, the changelog names this version and the
# installed program answers --version.
# Usage: installed_files_check.sh <.deb> <version> <desktop-file-validate> <appstreamcli>
set -uo pipefail
deb=$1 version=$2 desktop_file_validate=$3 appstreamcli=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
source "$(dirname "$0")/../support/checks.sh"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
share=$root/usr/share

out=$("$desktop_file_validate" "$share/applications/com.quillmoss.growdeck.desktop" 2>&1)
[ $? = 0 ] && [ -z "$out" ] || check_fail "desktop-file-validate: $out"
out=$("$appstreamcli" validate --no-net --pedantic "$share/metainfo/com.quillmoss.growdeck.metainfo.xml" 2>&1)
[ $? = 0 ] || check_fail "appstreamcli validate: $out"
echo "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$share/metainfo/com.quillmoss.growdeck.metainfo.xml" ||
  check_fail "the AppStream file names no release $version"

for size in 32 128 256; do
  got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/com.quillmoss.growdeck.png" 2>&1)
  [ "$got" = "${size}x${size}" ] || check_fail "the ${size}x${size} icon is $got"
done

# man itself renders the page, with groff's warnings on.
page=$(MANWIDTH=80 man --warnings -l "$share/man/man1/growdeck.1.gz" 2>"$root/man.err")
[ $? = 0 ] || check_fail "man -l failed: $(cat "$root/man.err")"
[ ! -s "$root/man.err" ] || check_fail "man -l warned: $(cat "$root/man.err")"
for wanted in "growdeck - grow a farm by typing" "--help" "--version" "EXIT STATUS" "growdeck $version"; do
  grep -qF -- "$wanted" <<<"$page" || check_fail "the manual page does not say '$wanted'"
done
echo "$page" | head -n 12

zcat "$share/doc/growdeck/changelog.gz" >"$root/changelog"
changelog_version=$(dpkg-parsechangelog -l "$root/changelog" -S Version 2>&1)
[ "$changelog_version" = "$version" ] || check_fail "the changelog's version is '$changelog_version'"
head -n1 "$share/doc/growdeck/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  check_fail "the copyright file is not in Debian's machine-readable form"

# The installed, stripped program runs from where dpkg put it.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/growdeck" --version)" = "growdeck $version" ] ||
  check_fail "the installed program does not answer --version"

check_done "the installed files validate and the manual page renders"
