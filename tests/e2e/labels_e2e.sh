#!/usr/bin/env bash
# End-to-end check that the plots read what the keys give in the X server's keyboard layout,
# and follow a change of layout while the program runs (setxkbmap).
# Usage: labels_e2e.sh <growdeck executable> <folder for screenshots>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"

# The label of a plot on screen: a box around the middle of the top face of the plot at
# column $1 of row $2 (one unit wide, empty, 8 board pixels high), as WxH+X+Y.
label_box() {
  eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  awk -v wx="$X" -v wy="$Y" -v ww="$WIDTH" -v wh="$HEIGHT" -v col="$1" -v row="$2" 'BEGIN {
    s = ww / 672; if (wh / 378 < s) s = wh / 378
    left = (ww - 672 * s) / 2; top = (wh - 378 * s) / 2
    cc = col + 0.5; rr = row + 0.5
    bx = 176 + 32 * (cc - rr); by = 42 + 16 * (cc + rr) - 8 + 6
    printf "%dx%d+%d+%d\n", 24 * s, 16 * s, wx + left + (bx - 12) * s, wy + top + (by - 8) * s
  }'
}

# Pixels that differ (beyond 5 %: the labels are dark brown on brown) between two crops.
differing() {
  compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true
}

# The label of KeyY (column 6.5 of row 1) and KeyA (column 1.75 of row 2) now.
shoot_labels() {
  import -window root -crop "$(label_box 6.5 1)" +repage "$E2E_TMP/$1-y.png"
  import -window root -crop "$(label_box 1.75 2)" +repage "$E2E_TMP/$1-a.png"
}

# Whether the labels named by $3 ("a", "y" or "a y") differ between shots $1 and $2 ($4 =
# differ) or are as they were ($4 = same).
labels_compare() {
  local key count
  for key in $3; do
    count=$(differing "$E2E_TMP/$1-$key.png" "$E2E_TMP/$2-$key.png")
    if [ "$4" = differ ]; then [ "$count" -gt 15 ] || return 1; else [ "$count" -le 4 ] || return 1; fi
  done
}

# The first shot is the one the last check compares against, so it is taken only once two
# shots a moment apart agree: a character walking over a label then is not kept in it.
shoot_steady_labels() {
  local tries
  for tries in 1 2 3 4 5 6; do
    shoot_labels "$1"
    sleep 0.7
    shoot_labels "$1-check"
    labels_compare "$1" "$1-check" "a y" same && return 0
  done
  e2e_fail "the labels never held still for two shots in a row"
}

# A character may walk over a label for a moment, so each shot is taken a few times.
expect_labels() {
  local before=$1 after=$2 keys=$3 how=$4 tries
  for tries in 1 2 3 4 5; do
    shoot_labels "$after"
    labels_compare "$before" "$after" "$keys" "$how" && return 0
    sleep 1
  done
  local counts="" key
  for key in $keys; do counts="$counts $key: $(differing "$E2E_TMP/$before-$key.png" "$E2E_TMP/$after-$key.png") pixels"; done
  cp "$E2E_TMP"/*-[ay].png "$E2E_OUT/" 2>/dev/null || true
  e2e_fail "after setxkbmap: the labels of \"$keys\" are not $how ($before against $after:$counts)"
}

e2e_desktop_up
setxkbmap us
e2e_start_growdeck first
e2e_wait_window
sleep 2
shoot_steady_labels us
e2e_screenshot e2e-labels-us

# fr: the key of KeyA reads Q, the key of KeyY still Y.
setxkbmap fr
sleep 1
expect_labels us fr "a" differ
e2e_screenshot e2e-labels-fr

# de: the key of KeyY reads Z, the key of KeyA A again.
setxkbmap de
sleep 1
expect_labels fr de "a y" differ
e2e_screenshot e2e-labels-de

setxkbmap us
sleep 1
expect_labels de us-again "y" differ
expect_labels us us-again "a y" same

kill -TERM "$(e2e_growdeck_pid)"
e2e_expect_clean_exit first "SIGTERM"
echo "PASS: labels follow the keyboard layout"
