#!/usr/bin/env bash
# End-to-end tests of the lock screen: keys typed while the session is locked are never
# counted, and counting goes on once it is unlocked. The lock is told on buses of the test's
# own, the way the desktop tells it: a screen saver's ActiveChanged (org.freedesktop.ScreenSaver
# or org.gnome.ScreenSaver) on the session bus, or logind's LockedHint on the system bus.
# Usage: lock_e2e.sh <growdeck executable> <fake_locker executable> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$3"
FAKE_LOCKER=$(realpath "$2")
scenario=$4

# The fake locker takes "lock" and "unlock" on descriptor 7.
locker_up() {
  e2e_fake_up locker "$FAKE_LOCKER" "$1"
}

# Counted presses of one key in the saved game (0 when never counted).
presses() {
  jq -r --arg key "$1" '.gameState.totalKeyPresses[$key] // 0' "$(e2e_store)"
}

# Typed before the lock, during it and after it: only the first and the last are counted.
lock_type_unlock_type() {
  e2e_start_growdeck first
  e2e_wait_window
  # The program asks once at start whether the session is locked: from then on it listens.
  e2e_wait_for 100 grep -q '^asked$' "$E2E_TMP/locker.out" || e2e_fail "Growdeck never asked whether the session is locked"
  e2e_focus_xterm 80x20+40+500
  sleep 1.5
  xdotool type --delay 40 'ff'

  echo lock >&7
  sleep 1
  e2e_screenshot "e2e-lock-$scenario-locked"
  xdotool type --delay 40 'aaaa'
  xdotool key --delay 40 Return
  echo unlock >&7
  sleep 1
  xdotool type --delay 40 'ddd'
  sleep 1
  e2e_screenshot "e2e-lock-$scenario-unlocked"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"

  local counts
  counts=$(jq -c .gameState.totalKeyPresses "$(e2e_store)")
  [ "$(presses KeyF)" = 2 ] || e2e_fail "keys typed before the lock were not all counted: $counts"
  [ "$(presses KeyA)" = 0 ] && [ "$(presses Return)" = 0 ] || e2e_fail "keys typed while locked were counted: $counts"
  [ "$(presses KeyD)" = 3 ] || e2e_fail "keys typed after unlocking were not all counted: $counts"
  echo "counted: $counts"
}

scenario_freedesktop() {
  e2e_private_bus session
  export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS_ADDRESS
  locker_up freedesktop
  lock_type_unlock_type
}

scenario_gnome() {
  e2e_private_bus session
  export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS_ADDRESS
  locker_up gnome
  lock_type_unlock_type
}

# logind's session "1", named the way a desktop session names it.
scenario_logind() {
  e2e_private_bus system
  export DBUS_SYSTEM_BUS_ADDRESS=$E2E_BUS_ADDRESS XDG_SESSION_ID=1
  locker_up logind
  lock_type_unlock_type
}

e2e_run_scenario "$scenario"
