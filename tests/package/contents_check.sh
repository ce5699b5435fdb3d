#!/usr/bin/env bash
# The package's files: exactly these, all under /usr, owned by root, directories and the
# program 0755, everything else 0644.
# Usage: contents_check.sh <.deb>
set -uo pipefail
deb=$1
expected_files="./usr/bin/growdeck
./usr/share/applications/com.quillmoss.growdeck.desktop
./usr/share/doc/growdeck/changelog.gz
./usr/share/doc/growdeck/copyright
./usr/share/growdeck/keyboard-access.html
./usr/share/icons/hicolor/128x128/apps/com.quillmoss.growdeck.png
./usr/share/icons/hicolor/256x256/apps/com.quillmoss.growdeck.png
./usr/share/icons/hicolor/32x32/apps/com.quillmoss.growdeck.png
./usr/share/man/man1/growdeck.1.gz
./usr/share/metainfo/com.quillmoss.growdeck.metainfo.xml"
source "$(dirname "$0")/../support/checks.sh"

listing=$(dpkg-deb --contents "$deb") || { echo "FAIL: dpkg-deb --contents failed" >&2; exit 1; }
echo "$listing"
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
[ "$files" = "$expected_files" ] || check_fail "the files are not the expected ones:
$(diff <(echo "$expected_files") <(echo "$files"))"

# Every folder on the way to a file, and no other (the archive's own "./" aside).
expected_dirs=$(while read -r file; do
  dir=$(dirname "$file")
  while [ "$dir" != "." ]; do echo "$dir/"; dir=$(dirname "$dir"); done
done <<<"$expected_files" | sort -u)
dirs=$(awk '$1 ~ /^d/ && $6 != "./" { print $6 }' <<<"$listing" | sort)
[ "$dirs" = "$expected_dirs" ] || check_fail "the folders are not the expected ones:
$(diff <(echo "$expected_dirs") <(echo "$dirs"))"

while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || check_fail "$path is owned by $owner"
  case $path in
    */ | ./usr/bin/growdeck) want=rwxr-xr-x ;;
    *) want=rw-r--r-- ;;
  esac
  [ "${mode:1}" = "$want" ] || check_fail "$path has mode $mode, not ${mode:0:1}$want"
  case $mode in [-d]*) ;; *) check_fail "$path is neither a file nor a folder: $mode" ;; esac
done <<<"$listing"

check_done "$(wc -l <<<"$files") files in $(wc -l <<<"$dirs") folders, root-owned, 0755/0644"
