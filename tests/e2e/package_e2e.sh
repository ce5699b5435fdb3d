#!/usr/bin/env bash
# The program as the Debian package installs it: unpacked into a throwaway root, started from
# there on the private desktop, its window appears and a key typed into another program is in
# the saved store.
# Usage: package_e2e.sh <growdeck .deb> <folder for screenshots>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
# The package stands where the program usually does; the program under test is unpacked from it.
e2e_init "$1" "$2"
deb=$GROWDECK

scenario_installed() {
  dpkg-deb -x "$deb" "$E2E_TMP/root"
  GROWDECK=$E2E_TMP/root/usr/bin/growdeck
  e2e_start_growdeck first
  e2e_wait_window
  local exe
  exe=$(readlink "/proc/$(e2e_growdeck_pid)/exe")
  [ "$exe" = "$GROWDECK" ] || e2e_fail "the running program is $exe, not the unpacked $GROWDECK"
  e2e_focus_xterm 80x20+40+500
  # The UI asks for the listener once its permission check is answered; give it a moment.
  sleep 1.5
  xdotool type --delay 40 'kkkkkq'
  sleep 1
  e2e_screenshot e2e-package-installed
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  local store
  store=$(e2e_store)
  [ -s "$store" ] || e2e_fail "no store file at $store"
  jq -e '.gameState.totalKeyPresses | .KeyK == 5 and .KeyQ == 1' "$store" >/dev/null ||
    e2e_fail "wrong counts: $(jq -c .gameState.totalKeyPresses "$store")"
}

e2e_run_scenario installed
