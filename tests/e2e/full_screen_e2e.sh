#!/usr/bin/env bash
# End-to-end tests of stepping aside for full-screen windows: an xterm made full screen through
# the window manager (wmctrl) hides the board, keys typed meanwhile are counted, and the board
# comes back when the full screen ends; the shortcut still wins; the setting turned off changes
# nothing; a full screen on the other of two monitors leaves the board alone.
# Usage: full_screen_e2e.sh <growdeck executable> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"
scenario=$3

full_screen() {
  wmctrl -r e2e-xterm -b "$1,fullscreen" || e2e_fail "wmctrl could not $1 the full screen"
}

xterm_id() {
  xdotool search --onlyvisible --name '^e2e-xterm$' | head -n1
}

# Stays shown for a while: nothing hides it late.
expect_stays_shown() {
  sleep 1
  e2e_expect_map_state IsViewable "$1"
}

scenario_hides() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 80x20+40+500
  sleep 1.5
  full_screen add
  e2e_expect_map_state IsUnMapped "with a full-screen xterm active"
  xdotool type --delay 40 'gggg'
  e2e_screenshot e2e-full-screen-hidden

  # The shortcut wins over the full screen; the board takes the focus, and when the full-screen
  # window is active again the board steps aside again.
  xdotool key super+shift+k
  e2e_expect_map_state IsViewable "after Super+Shift+K over the full screen"
  e2e_screenshot e2e-full-screen-shortcut
  xdotool windowactivate --sync "$(xterm_id)"
  e2e_expect_map_state IsUnMapped "with the full-screen xterm active again"

  full_screen remove
  e2e_expect_map_state IsViewable "after the xterm left full screen"
  # Back without taking the keyboard from the xterm.
  sleep 0.5
  [ "$(xdotool getactivewindow)" = "$(xterm_id)" ] || e2e_fail "the board took the focus when it came back: $(xdotool getactivewindow) is active, the board is $(e2e_window_id), the xterm $(xterm_id)"
  xdotool type --delay 40 'hh'
  sleep 0.5
  e2e_screenshot e2e-full-screen-back
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  jq -e '.gameState.totalKeyPresses | .KeyG == 4 and .KeyH == 2' "$(e2e_store)" >/dev/null ||
    e2e_fail "keys typed while the board stepped aside: $(jq -c .gameState.totalKeyPresses "$(e2e_store)")"
}

# Another window becoming active, or the full-screen one closing, ends it as well.
scenario_closed() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_spawn xterm -geometry 40x10+900+600 -title e2e-other
  e2e_wait_for 100 xdotool search --onlyvisible --name '^e2e-other$' || e2e_fail "the second xterm did not appear"
  e2e_focus_xterm 80x20+40+500
  full_screen add
  e2e_expect_map_state IsUnMapped "with a full-screen xterm active"
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^e2e-other$' | head -n1)"
  e2e_expect_map_state IsViewable "with another window active"
  xdotool windowactivate --sync "$(xterm_id)"
  e2e_expect_map_state IsUnMapped "with the full-screen xterm active again"
  xdotool windowclose "$(xterm_id)"
  e2e_expect_map_state IsViewable "after the full-screen xterm closed"
  e2e_screenshot e2e-full-screen-closed
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

scenario_setting_off() {
  mkdir -p "$XDG_CONFIG_HOME/com.quillmoss.growdeck"
  printf '[window]\nhideForFullScreen=false\n' >"$XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf"
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 80x20+40+500
  full_screen add
  expect_stays_shown "with the setting off and a full-screen xterm active"
  e2e_screenshot e2e-full-screen-setting-off
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

# One wide screen shown as two monitors side by side; the board starts on the left one.
scenario_other_monitor() {
  xrandr --setmonitor left 1280/338x800/211+0+0 screen >/dev/null
  xrandr --setmonitor right 1280/338x800/211+1280+0 none >/dev/null
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 80x20+1500+100
  full_screen add
  eval "$(xdotool getwindowgeometry --shell "$(xterm_id)")"
  [ "$X" = 1280 ] && [ "$WIDTH" = 1280 ] || e2e_fail "the xterm is not full screen on the right monitor: $X,$Y ${WIDTH}x$HEIGHT"
  expect_stays_shown "with a full-screen xterm on the other monitor"
  e2e_screenshot e2e-full-screen-other-monitor
  # The same window full screen on the board's monitor hides it.
  full_screen remove
  xdotool windowmove --sync "$(xterm_id)" 100 450
  full_screen add
  e2e_expect_map_state IsUnMapped "with a full-screen xterm on the board's monitor"
  e2e_screenshot e2e-full-screen-same-monitor
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

[ "$scenario" = other_monitor ] && export E2E_SIZE=2560x800
e2e_run_scenario "$scenario"
