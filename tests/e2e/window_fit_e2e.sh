#!/usr/bin/env bash
# End-to-end tests of how the window fits the desktops where it misfitted: a grip that shrank it
# to nothing (icewm), the shape without a compositor (icewm), Settings under the pinned board
# (xfwm4), a small window's notes and panel (openbox), and a monitor unplugged (openbox on two
# RandR monitors).
# Usage: window_fit_e2e.sh <growdeck> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"
scenario=$3

# The window's smallest size, and the size it starts at.
MIN_W=336 MIN_H=189
FIRST_W=740 FIRST_H=440

conf() {
  echo "$XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf"
}

# Starts the program with the window's place saved as x y width height.
start_at() {
  mkdir -p "$(dirname "$(conf)")"
  printf '[window]\ngeometry=@Rect(%s %s %s %s)\n' "$1" "$2" "$3" "$4" >"$(conf)"
  e2e_start_growdeck "$5"
  e2e_wait_small_window
}

# Like e2e_wait_window, for a window that may be smaller than the usual one.
e2e_wait_small_window() {
  e2e_wait_for 150 sh -c '[ -n "$(xdotool search --onlyvisible --name "^Growdeck$" 2>/dev/null)" ]' ||
    e2e_fail "the Growdeck window did not appear; stderr: $(cat "$E2E_TMP"/*.err 2>/dev/null)"
  sleep 0.5
  E2E_WINDOW=$(xdotool search --onlyvisible --name '^Growdeck$' | head -n1)
}

place() {
  eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
  echo "$X $Y $WIDTH $HEIGHT"
}

quit_with_term() {
  kill -TERM "$(e2e_growdeck_pid "$1")"
  e2e_expect_clean_exit "$1" "SIGTERM"
}

# icewm: the grip cannot make the window smaller than its minimum, a saved size below it grows
# to it, and "Reset Size and Place" brings back the first size in the middle of the screen.
scenario_grip_minimum() {
  start_at 300 200 "$FIRST_W" "$FIRST_H" first
  local x y w h
  read -r x y w h <<<"$(place)"
  # The grip's middle, 10 px in from the bottom-right corner, dragged far up and left.
  xdotool mousemove $((x + w - 10)) $((y + h - 10)) mousedown 1
  sleep 0.3
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + w - 10 - 70 * i)) $((y + h - 10 - 42 * i))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 1
  e2e_screenshot e2e-fit-grip-dragged
  read -r x y w h <<<"$(place)"
  echo "dragged the grip to the far corner: $w x $h"
  ((w >= MIN_W && h >= MIN_H)) || e2e_fail "the grip made the window $w x $h, below $MIN_W x $MIN_H"
  ((w < FIRST_W)) || e2e_fail "the grip did not resize the window at all ($w x $h)"
  quit_with_term first

  # A settings file from before the minimum: 40 x 1.
  start_at 300 200 40 1 second
  read -r x y w h <<<"$(place)"
  echo "a saved 40 x 1 starts at $w x $h"
  ((w == MIN_W && h == MIN_H)) || e2e_fail "a saved 40 x 1 started at $w x $h"

  # "Reset Size and Place", from the window's menu.
  open_window_menu $((x + w / 2)) $((y + h / 2))
  pick_item 9
  sleep 0.5
  e2e_screenshot e2e-fit-reset
  read -r x y w h <<<"$(place)"
  echo "reset to $x,$y $w x $h"
  ((w == FIRST_W && h == FIRST_H)) || e2e_fail "\"Reset Size and Place\" made the window $w x $h"
  local screen_w screen_h
  read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
  # Centred on the screen's free area (icewm's task bar takes some of its bottom).
  ((x > 200 && x + w < screen_w - 200 && y > 100 && y + h < screen_h - 100)) ||
    e2e_fail "\"Reset Size and Place\" put the window at $x,$y, not in the middle of $screen_w x $screen_h"
  quit_with_term second
  grep -q "^geometry=@Rect($x $y $FIRST_W $FIRST_H)$" "$(conf)" || e2e_fail "the reset place was not kept: $(cat "$(conf)")"
}

# icewm without a compositor: nothing black above the board's back edges or around the grip's
# dots; the window is cut to what it draws.
scenario_no_compositor_shape() {
  xsetroot -solid '#3a6ea5'
  start_at 100 100 "$FIRST_W" "$FIRST_H" first
  sleep 1
  local desktop x y w h
  desktop=$(pixel 1200 20)
  read -r x y w h <<<"$(place)"
  # The 740 x 440 window shows the board at 1.1 times its size, 12 px below its top. Above the
  # back corner (board 176, 42), above the middle of the back-right edge (416, 162) and above
  # the middle of the back-left edge (96, 82) nothing is drawn; a character may pass one of
  # them, so a few looks are allowed.
  local tries=0
  while :; do
    local clear=1 p
    for p in "$((x + 194)),$((y + 28))" "$((x + 458)),$((y + 165))" "$((x + 106)),$((y + 82))"; do
      near "$(pixel "${p%,*}" "${p#*,}")" "$desktop" 8 || clear=0
    done
    ((clear)) && break
    ((++tries < 6)) || e2e_fail "above the board's back edges: $(pixel $((x + 194)) $((y + 28))) / $(pixel $((x + 458)) $((y + 165))) / $(pixel $((x + 106)) $((y + 82))), the desktop $desktop"
    sleep 0.5
  done
  e2e_screenshot e2e-fit-no-compositor
  # The grip: 16 px, 2 px in from the corner; its empty corner shows the desktop, its dots show.
  near "$(pixel $((x + w - 17)) $((y + h - 17)))" "$desktop" 8 ||
    e2e_fail "the grip's empty corner reads $(pixel $((x + w - 17)) $((y + h - 17)))"
  near "$(pixel $((x + w - 6)) $((y + h - 6)))" "$desktop" 8 && e2e_fail "the grip's dot does not show"
  near "$(pixel $((x + w / 2)) $((y + h / 2)))" "$desktop" 8 && e2e_fail "the board does not show"
  xwininfo -shape -id "$E2E_WINDOW" | grep -q 'Window shape extents' || e2e_fail "the window is not shaped"
  quit_with_term first
}

# xfwm4 centres new windows: Settings opens beside the pinned board in the middle of the
# screen, above it, and stays above it when clicked.
scenario_settings_beside() {
  start_at 270 160 "$FIRST_W" "$FIRST_H" first
  e2e_wait_for 50 e2e_tray_icon_id_exists || e2e_fail "no tray icon"
  e2e_tray_item 7
  e2e_wait_for 50 xdotool search --onlyvisible --name '^Growdeck Settings$' || e2e_fail "\"Settings\" opened no window"
  sleep 1
  local settings sx sy sw sh x y w h
  settings=$(xdotool search --onlyvisible --name '^Growdeck Settings$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  sx=$X sy=$Y sw=$WIDTH sh=$HEIGHT
  read -r x y w h <<<"$(place)"
  e2e_screenshot e2e-fit-settings-beside
  echo "board window $x,$y ${w}x$h; settings $sx,$sy ${sw}x$sh"
  # The board fills the window's width; the strips above and below it are transparent.
  if ((sx < x + w && sx + sw > x && sy < y + h - 12 && sy + sh > y + 12)); then
    e2e_fail "Settings at $sx,$sy ${sw}x$sh lies over the board at $x,$y ${w}x$h"
  fi
  stacked_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    local main_at=-1 settings_at=-1 i=0 id
    for id in $order; do
      [ $((id)) = $((E2E_WINDOW)) ] && main_at=$i
      [ $((id)) = $((settings)) ] && settings_at=$i
      i=$((i + 1))
    done
    ((main_at >= 0 && settings_at > main_at))
  }
  stacked_above || e2e_fail "Settings is stacked below the board: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  local transient
  transient=$(xprop -id "$settings" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$transient" ] && [ $((transient)) = $((E2E_WINDOW)) ] ||
    e2e_fail "Settings is no transient of the board's window: $(xprop -id "$settings" WM_TRANSIENT_FOR)"
  # A click on the board leaves Settings above it, its transient; so does one on Settings.
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.5
  stacked_above || e2e_fail "a click on the board put Settings below it"
  xdotool mousemove $((sx + sw / 2)) $((sy + 10)) click 1
  sleep 0.5
  stacked_above || e2e_fail "a click on Settings left it below the board"
  e2e_screenshot e2e-fit-settings-clicked
  quit_with_term first
}

# openbox, no tray, the smallest window: the two-line note shows whole, the Farm Stats panel
# fits and closes with Escape, and a refused shortcut's reason shows whole in Settings.
scenario_small_window() {
  xsetroot -solid '#3a6ea5'
  start_at 200 150 "$MIN_W" "$MIN_H" first
  sleep 1
  local desktop x y w h
  desktop=$(pixel 1200 700)
  read -r x y w h <<<"$(place)"
  e2e_screenshot e2e-fit-small-note
  # The no-tray note wraps to two lines: its dark box, down the window's middle from 8 px below
  # its top, is at least two lines of 13 px text tall.
  local row dark=0
  for ((row = y + 8; row < y + 80; row += 2)); do
    near "$(pixel $((x + w / 2)) "$row")" "$desktop" 40 || dark=$((dark + 2))
  done
  echo "the note's box is about $dark px tall"
  ((dark >= 40)) || e2e_fail "the two-line note is only $dark px tall"

  open_window_menu $((x + w / 2)) $((y + h / 2))
  pick_item 5
  sleep 0.8
  e2e_screenshot e2e-fit-small-stats
  # The panel's box lies inside the window: its left and right edges show just inside.
  near "$(pixel $((x + 2)) $((y + h / 2)))" "$desktop" 30 && e2e_fail "the panel's backdrop does not cover the window"
  xdotool key Escape
  sleep 0.5
  local tries=0
  until near "$(pixel $((x + 2)) $((y + 2)))" "$desktop" 8; do
    ((++tries < 20)) || e2e_fail "Escape did not close the panel"
    sleep 0.1
  done

  open_window_menu $((x + w / 2)) $((y + h / 2))
  pick_item 7
  e2e_focus_settings
  local settings=$E2E_SETTINGS
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  local before=$HEIGHT
  xdotool key space
  sleep 0.3
  xdotool key Escape
  sleep 1.8
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  e2e_screenshot e2e-fit-small-refusal
  echo "Settings grew from $before to $HEIGHT px for the refusal"
  ((HEIGHT > before)) || e2e_fail "Settings did not grow for the refusal's lines ($before -> $HEIGHT)"
  quit_with_term first
}

# Two monitors side by side; the right one is unplugged under the window, which comes back onto
# the left one. A window whose board was left mostly off every screen comes back at start.
scenario_screen_gone() {
  xrandr --setmonitor L 1280/338x800/211+0+0 screen >/dev/null
  xrandr --setmonitor R 1280/338x800/211+1280+0 none >/dev/null
  start_at 1800 200 "$FIRST_W" "$FIRST_H" first
  e2e_screenshot e2e-fit-two-screens
  local x y w h
  read -r x y w h <<<"$(place)"
  [ "$x $y" = "1800 200" ] || e2e_fail "on the right monitor the window started at $x,$y"
  xrandr --delmonitor R >/dev/null
  local tries=0
  while read -r x y w h <<<"$(place)"; ((x + w > 1280)); do
    ((++tries < 40)) || e2e_fail "with the right monitor gone the window stayed at $x,$y"
    sleep 0.1
  done
  sleep 0.5
  e2e_screenshot e2e-fit-screen-gone
  echo "the right monitor gone, the window moved to $x,$y"
  quit_with_term first

  # The place that left only the board's tip on screen: 74 px of a 740 px window.
  start_at 1206 100 "$FIRST_W" "$FIRST_H" second
  sleep 0.5
  read -r x y w h <<<"$(place)"
  e2e_screenshot e2e-fit-tip-restart
  echo "saved at 1206,100 it starts at $x,$y"
  ((x + w <= 1280 && x >= 0)) || e2e_fail "saved at 1206,100 the window started at $x,$y with its board off the screen"
  quit_with_term second
}

case "$scenario" in
  grip_minimum) export E2E_WM=icewm E2E_NO_TRAY=1 ;;
  no_compositor_shape) export E2E_WM=icewm E2E_NO_COMPOSITOR=1 E2E_NO_TRAY=1 ;;
  settings_beside) export E2E_WM=xfwm4 ;;
  small_window) export E2E_NO_TRAY=1 ;;
  screen_gone) export E2E_SIZE=2560x800 E2E_NO_TRAY=1 ;;
esac
e2e_run_scenario "$scenario"
