#!/usr/bin/env bash
# End-to-end tests of the built program on a private X desktop, driven with xdotool.
# Usage: growdeck_e2e.sh <growdeck executable> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"
scenario=$3

# Keys typed into another window are counted; the saved store holds them after a clean end.
scenario_keys() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 80x20+40+500
  # The UI asks for the listener once its permission check is answered; give it a moment.
  sleep 1.5
  xdotool type --delay 40 'aaaaa'
  xdotool key --delay 40 s d d f f f space
  # A held key: the server repeats it while it is down.
  xdotool keydown j
  sleep 1.5
  xdotool keyup j
  sleep 1
  e2e_screenshot e2e-keys
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"

  local store
  store=$(e2e_store)
  [ -s "$store" ] || e2e_fail "no store file at $store"
  jq -e '.gameState.totalKeyPresses | .KeyA == 5 and .KeyS == 1 and .KeyD == 2 and .KeyF == 3 and .Space == 1' \
    "$store" >/dev/null || e2e_fail "wrong counts: $(jq -c .gameState.totalKeyPresses "$store")"
  jq -e '.gameState.cells.KeyA | .stage == "watering" and (.cropId | type == "string")' "$store" >/dev/null ||
    e2e_fail "KeyA is not watering with a crop: $(jq -c .gameState.cells.KeyA "$store")"
  jq -e '.gameState.cells.KeyS.stage == "empty"' "$store" >/dev/null || e2e_fail "KeyS grew after one press"
  echo "held J for 1.5 s with autorepeat on: counted $(jq '.gameState.totalKeyPresses.KeyJ' "$store") presses"
  if grep -q 'Key' "$E2E_TMP/first.err"; then e2e_fail "a key id reached standard error"; fi
}

# Super+Shift+K hides the window and shows it again.
scenario_shortcut() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_expect_map_state IsViewable "at start"
  e2e_expect_focused "at start"
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after the first Super+Shift+K"
  e2e_screenshot e2e-shortcut-hidden
  xdotool key super+shift+k
  e2e_expect_map_state IsViewable "after the second Super+Shift+K"
  e2e_expect_focused "after the second Super+Shift+K"
  # Holding the combination is one press: the window toggles once.
  xdotool keydown super+shift+k
  sleep 1.2
  xdotool keyup super+shift+k
  e2e_expect_map_state IsUnMapped "after holding Super+Shift+K"
  sleep 0.3
  e2e_expect_map_state IsUnMapped "after releasing Super+Shift+K"
  kill -INT "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGINT"
}

# A hidden window sleeps: nothing drawn and no timer faster than the game's own second, so its
# UI thread wakes a few times a second at most (a display-rate timer or animation left running
# wakes it some 60 times). Keys typed meanwhile are all counted.
scenario_hidden() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1.5
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K"
  sleep 2
  local pid wakes_before wakes_after seconds=6
  pid=$(e2e_growdeck_pid)
  # The UI thread's id is the process's.
  wakes_before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$pid/status")
  sleep "$seconds"
  wakes_after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$pid/status")
  local wakes=$((wakes_after - wakes_before))
  echo "hidden window: the UI thread woke $wakes times in $seconds s"
  [ "$wakes" -le $((5 * seconds)) ] || e2e_fail "the hidden window's UI thread woke $wakes times in $seconds s"

  e2e_focus_xterm 80x20+40+500
  xdotool type --delay 40 'gggg'
  sleep 1
  kill -TERM "$pid"
  e2e_expect_clean_exit first "SIGTERM"
  jq -e '.gameState.totalKeyPresses.KeyG == 4' "$(e2e_store)" >/dev/null ||
    e2e_fail "keys typed while hidden: $(jq -c .gameState.totalKeyPresses "$(e2e_store)")"
}

# The tray icon and its menu: show/hide, stats revealing a hidden window, pin, quit.
scenario_tray() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_wait_for 50 e2e_tray_icon_id_exists || e2e_fail "no tray icon in trayer; windows: $(e2e_windows)"
  sleep 0.5
  e2e_screenshot e2e-tray-start

  # A left click on the icon toggles the window.
  e2e_click_tray 1
  e2e_expect_map_state IsUnMapped "after a left click on the tray icon"
  e2e_click_tray 1
  e2e_expect_map_state IsViewable "after a second left click on the tray icon"

  # "Hide Window", then "Show Window" (the same first item).
  e2e_open_tray_menu
  sleep 0.3
  e2e_screenshot e2e-tray-menu
  xdotool key Escape
  sleep 0.3
  e2e_tray_item 1
  e2e_expect_map_state IsUnMapped "after \"Hide Window\""
  e2e_tray_item 1
  e2e_expect_map_state IsViewable "after \"Show Window\""

  # "Unpin from Top" drops the always-on-top state and keeps the window shown.
  xprop -id "$E2E_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || e2e_fail "the window is not on top at start"
  e2e_tray_item 2
  e2e_wait_for 30 sh -c "! xprop -id $E2E_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
    e2e_fail "\"Unpin from Top\" left the window on top"
  e2e_expect_map_state IsViewable "after \"Unpin from Top\""
  e2e_tray_item 2
  e2e_wait_for 30 sh -c "xprop -id $E2E_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
    e2e_fail "\"Pin to Top\" did not put the window on top"

  # "Stats" while hidden reveals the window; "Heatmap" while hidden leaves it hidden.
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K"
  e2e_tray_item 3
  sleep 0.3
  e2e_expect_map_state IsUnMapped "after \"Heatmap\" while hidden"
  # For people to look at: the labels now read "Show Window" and "Heatmap ✅".
  e2e_open_tray_menu
  sleep 0.3
  e2e_screenshot e2e-tray-menu-hidden
  xdotool key Escape
  sleep 0.3
  e2e_tray_item 5
  e2e_expect_map_state IsViewable "after \"Stats\" while hidden"
  e2e_screenshot e2e-tray-after-stats
  xdotool key Escape

  # The icon's tooltip names the program and today's keys (the Escape just typed among them).
  xdotool key --delay 80 a b c
  sleep 1.5
  local icon
  icon=$(e2e_tray_icon_id)
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2 - 3)) $((Y + HEIGHT / 2))
  sleep 0.2
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  tooltip_shown() { e2e_windows | awk -v icon="$icon" '$1 != icon && $2 > 40 && $3 < 100 { f = 1 } END { exit !f }'; }
  e2e_wait_for 40 tooltip_shown || e2e_fail "no tooltip over the tray icon; windows: $(e2e_windows)"
  e2e_screenshot e2e-tray-tooltip
  xdotool mousemove 600 700
  sleep 0.5

  e2e_tray_item quit
  e2e_expect_clean_exit first "\"Quit\""
  [ -s "$(e2e_store)" ] || e2e_fail "\"Quit\" left no saved game"
  if grep -q 'system tray' "$E2E_TMP/first.err"; then e2e_fail "a missing tray was reported although trayer runs"; fi
}

# A close request from the window manager (Alt+F4 in openbox) ends the program cleanly.
scenario_close() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_expect_focused "at start"
  sleep 1
  xdotool key alt+F4
  e2e_expect_clean_exit first "a close request"
  jq -e '.gameState.cells | length == 62' "$(e2e_store)" >/dev/null || e2e_fail "the close left no whole saved game"
}

# Without a tray host the program still starts, says so once, and keeps its shortcut.
scenario_no_tray() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  [ "$(grep -c 'system tray' "$E2E_TMP/first.err")" = 1 ] ||
    e2e_fail "expected one line about the missing tray, got: $(cat "$E2E_TMP/first.err")"
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K without a tray"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

# A second instance shows the running copy's window, says so and ends with status 0: it did what
# the user started it for.
scenario_second_instance() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_start_growdeck second
  local status
  status=$(e2e_wait_exit second)
  [ "$status" = 0 ] || e2e_fail "the second instance ended with status $status"
  [ "$(cat "$E2E_TMP/second.err")" = "Growdeck is already running; showing its window" ] ||
    e2e_fail "the second instance said: $(cat "$E2E_TMP/second.err")"
  echo "second instance: $(cat "$E2E_TMP/second.err")"
  [ "$(xdotool search --onlyvisible --name '^Growdeck$' | wc -l)" = 1 ] || e2e_fail "the second instance left a window"
  [ ! -s "$E2E_TMP/first.status" ] || e2e_fail "the first instance ended"
  e2e_expect_map_state IsViewable "the first instance's window"
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "the first instance still holds the shortcut"
}

[ "$scenario" = no_tray ] && export E2E_NO_TRAY=1
e2e_run_scenario "$scenario"
