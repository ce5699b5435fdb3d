#!/usr/bin/env bash
# End-to-end tests of the toggle shortcut on a Wayland session (XDG_SESSION_TYPE=wayland; the
# window runs on the private X desktop as it would through XWayland). A session bus of the
# test's own carries a fake GlobalShortcuts portal, one that refuses, or none.
# Usage: wayland_shortcut_e2e.sh <growdeck executable> <fake_portal executable> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$3"
FAKE_PORTAL=$(realpath "$2")
scenario=$4

NOTE='The shortcut Super+Shift+K works only while Growdeck has focus on this Wayland session.'

private_bus_up() {
  e2e_private_bus session
  export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS_ADDRESS
}

fake_portal_up() {
  e2e_fake_up portal "$FAKE_PORTAL" "$@"
}

notes_said() {
  grep -cxF "$NOTE" "$E2E_TMP/first.err" || true
}

# The desktop binds the shortcut: the portal's activations toggle the window, the grab through
# the X server is gone (one press never toggles twice), and nothing is said about focus.
scenario_portal() {
  private_bus_up
  fake_portal_up
  export XDG_SESSION_TYPE=wayland
  e2e_start_growdeck first
  e2e_wait_window
  e2e_wait_for 100 grep -q '^bind ' "$E2E_TMP/portal.out" ||
    e2e_fail "no shortcut was bound; the portal said: $(cat "$E2E_TMP/portal.out")"
  grep -qE '^bind /org/freedesktop/portal/desktop/session/[^ ]+ toggle-window LOGO\+SHIFT\+k$' "$E2E_TMP/portal.out" ||
    e2e_fail "unexpected binding: $(grep '^bind ' "$E2E_TMP/portal.out")"
  echo "portal: $(grep '^bind ' "$E2E_TMP/portal.out")"

  echo press >&7
  e2e_expect_map_state IsUnMapped "after the portal's first activation"
  e2e_screenshot e2e-wayland-portal-hidden
  echo press >&7
  e2e_expect_map_state IsViewable "after the portal's second activation"
  e2e_expect_focused "after the portal's second activation"
  e2e_screenshot e2e-wayland-portal-shown

  xdotool key super+shift+k
  sleep 0.5
  e2e_expect_map_state IsViewable "after Super+Shift+K through the X server"

  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  e2e_wait_for 50 grep -q '^closed /org/freedesktop/portal/desktop/session/' "$E2E_TMP/portal.out" ||
    e2e_fail "the portal session was not closed; the portal said: $(cat "$E2E_TMP/portal.out")"
  [ "$(notes_said)" = 0 ] || e2e_fail "the focus-only note was printed though the portal bound the shortcut"
}

# No portal, or the user refused: the program starts all the same, says once that the shortcut
# works only with focus, and the grab through the X server still toggles the window.
scenario_fallback() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_wait_for 100 sh -c "grep -qxF '$NOTE' '$E2E_TMP/first.err'" ||
    e2e_fail "no focus-only note; stderr: $(cat "$E2E_TMP/first.err")"
  [ ! -s "$E2E_TMP/first.status" ] || e2e_fail "the program ended: $(cat "$E2E_TMP/first.err")"
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K"
  xdotool key super+shift+k
  e2e_expect_map_state IsViewable "after the second Super+Shift+K"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  [ "$(notes_said)" = 1 ] || e2e_fail "the note was said $(notes_said) times; stderr: $(cat "$E2E_TMP/first.err")"
}

scenario_no_portal() {
  private_bus_up
  export XDG_SESSION_TYPE=wayland
  scenario_fallback
}

scenario_refused() {
  private_bus_up
  fake_portal_up refuse
  export XDG_SESSION_TYPE=wayland
  scenario_fallback
  grep -q '^bind ' "$E2E_TMP/portal.out" || e2e_fail "the portal was never asked to bind the shortcut"
}

# The desktop is asked for the shortcut Settings holds, and again for one recorded there; Settings
# says that the desktop may ask to confirm it.
scenario_portal_settings() {
  private_bus_up
  fake_portal_up
  export XDG_SESSION_TYPE=wayland
  local conf="$XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf"
  mkdir -p "$(dirname "$conf")"
  printf '[shortcut]\ntoggle=Super+Shift+J\n' >"$conf"
  e2e_start_growdeck first
  e2e_wait_window
  e2e_wait_for 100 grep -q '^bind ' "$E2E_TMP/portal.out" ||
    e2e_fail "no shortcut was bound; the portal said: $(cat "$E2E_TMP/portal.out")"
  grep -qE '^bind [^ ]+ toggle-window LOGO\+SHIFT\+j$' "$E2E_TMP/portal.out" ||
    e2e_fail "the desktop was not asked for Super+Shift+J: $(grep '^bind ' "$E2E_TMP/portal.out")"
  echo press >&7
  e2e_expect_map_state IsUnMapped "after the portal's activation of Super+Shift+J"
  echo press >&7
  e2e_expect_map_state IsViewable "after the portal's second activation"

  e2e_tray_item 7
  e2e_activate_window '^Growdeck Settings$' '"Settings"' >/dev/null
  e2e_screenshot e2e-wayland-settings
  xdotool key space
  sleep 0.3
  xdotool key super+shift+l
  # The recorder takes a combination once the keys have been up for a second.
  e2e_wait_for 50 grep -qE '^bind [^ ]+ toggle-window LOGO\+SHIFT\+l$' "$E2E_TMP/portal.out" ||
    e2e_fail "the recorded Super+Shift+L was not asked of the desktop: $(grep '^bind ' "$E2E_TMP/portal.out")"
  grep -q '^toggle=Super+Shift+L$' "$conf" || e2e_fail "the new shortcut was not kept: $(cat "$conf")"
  e2e_screenshot e2e-wayland-settings-recorded
  xdotool key alt+F4
  e2e_wait_for 30 sh -c '! xdotool search --onlyvisible --name "^Growdeck Settings$"' || e2e_fail "Settings stayed open"
  echo press >&7
  e2e_expect_map_state IsUnMapped "after the portal's activation of Super+Shift+L (the portal said: $(tr "\n" ";" <"$E2E_TMP/portal.out"))"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

e2e_run_scenario "$scenario"
