#!/usr/bin/env bash
# End-to-end tests of Growdeck on desktops unlike the usual one: a shortcut someone else holds,
# no tray, a late StatusNotifierItem host, no compositor, clicks through the transparent part,
# and a window that stays where it was put.
# Usage: desktop_home_e2e.sh <growdeck> <shortcut_holder> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$3"
SHORTCUT_HOLDER=$(realpath "$2")
scenario=$4

# Starts a helper whose output goes to $E2E_TMP/<name>.log and whose life ends with the test.
e2e_spawn_logged() {
  local name=$1
  shift
  "$@" >"$E2E_TMP/$name.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
}

# A pixel of the bare desktop, far from the window.
desktop_pixel() {
  pixel 5 795
}

# Another program holds Super+Shift+K: Growdeck starts all the same and says so in one line.
scenario_shortcut_taken() {
  e2e_spawn_logged holder "$SHORTCUT_HOLDER"
  e2e_wait_for 50 grep -q held "$E2E_TMP/holder.log" || e2e_fail "the shortcut holder did not take the shortcut"
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  [ ! -s "$E2E_TMP/first.status" ] || e2e_fail "the program ended: $(cat "$E2E_TMP/first.err")"
  grep -q 'Failed to setup app' "$E2E_TMP/first.err" && e2e_fail "start-up was refused: $(cat "$E2E_TMP/first.err")"
  [ "$(grep -c 'Super+Shift+K' "$E2E_TMP/first.err")" = 1 ] ||
    e2e_fail "expected one line naming the shortcut, got: $(cat "$E2E_TMP/first.err")"
  echo "the line: $(grep 'Super+Shift+K' "$E2E_TMP/first.err")"
  e2e_screenshot e2e-shortcut-taken
  # The tray menu still hides the window.
  e2e_wait_for 50 e2e_tray_icon_id_exists || e2e_fail "no tray icon"
  e2e_tray_item 1
  e2e_expect_map_state IsUnMapped "after \"Hide Window\" with the shortcut taken"
  e2e_tray_item 1
  e2e_expect_map_state IsViewable "after \"Show Window\""

  # Settings: record Super+Shift+J instead, which then shows and hides the window.
  e2e_tray_item 7
  e2e_focus_settings
  xdotool key space
  sleep 0.3
  xdotool key super+shift+j
  # The recorder takes a combination once the keys have been up for a second.
  sleep 1.8
  e2e_screenshot e2e-settings-recorded
  grep -q '^toggle=Super+Shift+J$' "$XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf" ||
    e2e_fail "the new shortcut was not kept: $(cat "$XDG_CONFIG_HOME/com.quillmoss.growdeck/growdeck.conf" 2>&1)"
  xdotool key alt+F4
  sleep 0.3
  xdotool key super+shift+j
  e2e_expect_map_state IsUnMapped "after the new shortcut Super+Shift+J"
  xdotool key super+shift+j
  e2e_expect_map_state IsViewable "after the new shortcut again"
  e2e_tray_item quit
  e2e_expect_clean_exit first "\"Quit\""
}

# No tray: the window says where the menu is, and a right click anywhere on it opens the menu,
# which reaches Stats and Quit; the right button never moves the window.
scenario_window_menu() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  e2e_screenshot e2e-window-menu-note
  [ "$(grep -c 'system tray' "$E2E_TMP/first.err")" = 1 ] || e2e_fail "stderr: $(cat "$E2E_TMP/first.err")"
  local x y w h desktop
  read -r x y w h <<<"$(window_place)"
  desktop=$(desktop_pixel)
  near "$(pixel $((x + 6)) $((y + 6)))" "$desktop" 8 || e2e_fail "the window's empty corner does not show the desktop"

  open_window_menu $((x + w / 2)) $((y + h / 2))
  e2e_screenshot e2e-window-menu
  pick_item 5
  [ "$(window_place)" = "$x $y $w $h" ] || e2e_fail "the right click moved the window to $(window_place)"
  # The panel's dark backdrop now covers the corner.
  local tries=0
  while near "$(pixel $((x + 6)) $((y + 6)))" "$desktop" 30; do
    ((++tries < 30)) || e2e_fail "\"Stats\" from the window's menu opened no panel"
    sleep 0.1
  done
  e2e_screenshot e2e-window-menu-stats

  # A right click on the panel's backdrop opens the menu too and leaves the panel open.
  open_window_menu $((x + 20)) $((y + 20))
  near "$(pixel $((x + 6)) $((y + 6)))" "$desktop" 30 && e2e_fail "the right click closed the panel"
  pick_item quit
  e2e_expect_clean_exit first "\"Quit\" from the window's menu"
}

# A click on the transparent corner of the window reaches the window below it.
scenario_click_through() {
  e2e_start_growdeck first
  e2e_wait_window
  local x y w h
  read -r x y w h <<<"$(window_place)"
  e2e_spawn xterm -geometry 24x6+$((x + 2))+$((y + 2)) -title e2e-below -bg '#203060'
  e2e_wait_for 100 xdotool search --onlyvisible --name '^e2e-below$' || e2e_fail "xterm did not appear"
  local below
  below=$(xdotool search --onlyvisible --name '^e2e-below$' | head -n1)
  # A click on the board gives Growdeck the focus ...
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  e2e_expect_focused "after a click on the board"
  sleep 0.3
  e2e_screenshot e2e-click-through
  # ... and one on the empty corner above the xterm gives it to the xterm.
  xdotool mousemove $((x + 12)) $((y + 12)) click 1
  e2e_wait_for 30 sh -c "[ \"\$(xdotool getactivewindow)\" = $below ]" ||
    e2e_fail "the click on the empty corner went to $(xdotool getactivewindow), not to the xterm $below"
  [ "$(window_place)" = "$x $y $w $h" ] || e2e_fail "the clicks moved the window"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

# No compositor: the window is cut to the board, so its corner shows the desktop, not black;
# a compositor that starts later is followed.
scenario_no_compositor() {
  # A desktop colour that no part of the window has.
  xsetroot -solid '#3a6ea5'
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1.5
  e2e_screenshot e2e-no-compositor
  local x y w h desktop
  read -r x y w h <<<"$(window_place)"
  desktop=$(desktop_pixel)
  near "$(pixel $((x + 6)) $((y + 6)))" "$desktop" 8 ||
    e2e_fail "the corner reads $(pixel $((x + 6)) $((y + 6))), the desktop $desktop"
  near "$(pixel $((x + w / 2)) $((y + h / 2)))" "$desktop" 8 && e2e_fail "the board does not show"
  xwininfo -shape -id "$(e2e_window_id)" | grep -q 'Window shape extents' || e2e_fail "the window is not shaped"
  # The tray menu and the board still answer.
  e2e_wait_for 50 e2e_tray_icon_id_exists || e2e_fail "no tray icon"
  e2e_spawn xcompmgr
  sleep 2.5
  # The compositor paints the desktop its own way.
  desktop=$(desktop_pixel)
  near "$(pixel $((x + 6)) $((y + 6)))" "$desktop" 8 || e2e_fail "with a compositor started the corner is no longer clear"
  # Now the window is no longer cut to the board: a character may walk off it unclipped.
  xwininfo -shape -id "$(e2e_window_id)" | grep -q 'No window shape defined' ||
    e2e_fail "the window stays cut to the board under a compositor"
  e2e_screenshot e2e-compositor-started
  e2e_tray_item quit
  e2e_expect_clean_exit first "\"Quit\""
}

# The window stays where it is put: a click without a hold leaves it, a drag moves it, and the
# place survives hiding and showing and a restart.
scenario_position() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 0.5
  local start cx cy x y w h
  start=$(window_place)
  read -r x y w h <<<"$start"
  cx=$((x + w / 2)) cy=$((y + h / 2))
  local i
  for i in 1 2 3; do
    xdotool mousemove $cx $cy click 1
    sleep 0.2
    xdotool mousemove $((cx + 150)) $((cy + 90))
    sleep 0.3
  done
  [ "$(window_place)" = "$start" ] || e2e_fail "clicks without a hold moved the window from $start to $(window_place)"

  xdotool mousemove $cx $cy mousedown 1
  sleep 0.2
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((cx - 17 * i)) $((cy + 9 * i))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
  local moved
  moved=$(window_place)
  [ "$moved" != "$start" ] || e2e_fail "a drag did not move the window"
  echo "dragged from $start to $moved"

  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K"
  xdotool key super+shift+k
  e2e_expect_map_state IsViewable "after the second Super+Shift+K"
  sleep 0.3
  [ "$(window_place)" = "$moved" ] || e2e_fail "hidden and shown, the window came back at $(window_place), not $moved"

  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  e2e_start_growdeck again
  e2e_wait_window
  sleep 0.5
  e2e_screenshot e2e-position-restarted
  [ "$(window_place)" = "$moved" ] || e2e_fail "restarted, the window came back at $(window_place), not $moved"
  kill -TERM "$(e2e_growdeck_pid again)"
  e2e_expect_clean_exit again "SIGTERM"
}

# A StatusNotifierItem-only tray that starts after Growdeck, on a private session bus: the icon
# registers with it.
scenario_sni_late() {
  local address="$E2E_TMP/bus"
  dbus-daemon --session --nofork --print-address=3 3>"$address" >>"$E2E_TMP/desktop.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 50 test -s "$address" || e2e_fail "dbus-daemon did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  grep -q 'system tray' "$E2E_TMP/first.err" || e2e_fail "no word of the missing tray: $(cat "$E2E_TMP/first.err")"
  e2e_spawn_logged sni gtk-sni-tray-standalone --watcher --top --end --size 40 --color '#e8e8e8'
  registered() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
      org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
      string:RegisteredStatusNotifierItems 2>/dev/null | grep -q 'string "'
  }
  e2e_wait_for 150 registered || e2e_fail "the late StatusNotifierItem host lists no item; its log: $(tail -5 "$E2E_TMP/sni.log")"
  sleep 1
  e2e_screenshot e2e-sni-late
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

# Without the colour emoji font the program says so once on stderr and in the window; docks
# can match its window to the menu entry by WM_CLASS.
scenario_no_emoji_font() {
  # A font configuration with every font but the colour emoji one.
  cat >"$E2E_TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>$E2E_TMP/fontcache</cachedir>
  <selectfont><rejectfont><glob>*NotoColorEmoji*</glob></rejectfont></selectfont>
</fontconfig>
CONF
  FONTCONFIG_FILE="$E2E_TMP/fonts.conf" e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  e2e_screenshot e2e-no-emoji-font
  # The Farm Stats panel opens below the note, not under it.
  e2e_wait_for 50 e2e_tray_icon_id_exists || e2e_fail "no tray icon"
  e2e_tray_item 5
  sleep 1
  e2e_screenshot e2e-no-emoji-font-stats
  e2e_tray_item 5
  [ "$(grep -c 'fonts-noto-color-emoji' "$E2E_TMP/first.err")" = 1 ] ||
    e2e_fail "expected one line naming the font package, got: $(cat "$E2E_TMP/first.err")"
  local class entry
  class=$(xprop -id "$(e2e_window_id)" WM_CLASS | sed -E 's/.*, "([^"]*)"$/\1/')
  entry=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../desktop/com.quillmoss.growdeck.desktop")
  [ -n "$class" ] && [ "$class" = "$entry" ] || e2e_fail "WM_CLASS class \"$class\", StartupWMClass \"$entry\""
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
  # With the font, nothing is said.
  e2e_start_growdeck second
  e2e_wait_window
  sleep 1
  grep -q 'fonts-noto-color-emoji' "$E2E_TMP/second.err" && e2e_fail "the font was reported missing although installed"
  kill -TERM "$(e2e_growdeck_pid second)"
  e2e_expect_clean_exit second "SIGTERM"
}

# Fluxbox binds Super+Shift+K itself, and its toolbar holds no tray. Growdeck, started from a
# folder whose name has a space, a "$" and a "%": the window says that the shortcut does not
# work and how a hidden window comes back; Settings marks the shortcut as not working, says
# why and offers to record another; its autostart entry is one desktop-file-validate accepts;
# "Hide Window" asks first, and starting Growdeck again brings the window back.
fluxbox_config() {
  mkdir -p "$HOME/.fluxbox"
  printf '%s\n' 'Mod4 Shift k :ExecCommand true' 'Mod1 F4 :Close' >"$HOME/.fluxbox/keys"
  printf '%s\n' 'background: none' >"$HOME/.fluxbox/overlay"
  printf '%s\n' 'session.screen0.toolbar.tools: workspacename, iconbar, clock' \
    "session.keyFile: $HOME/.fluxbox/keys" "session.styleOverlay: $HOME/.fluxbox/overlay" >"$HOME/.fluxbox/init"
}

scenario_fluxbox_shortcut() {
  local folder="$E2E_TMP/my \$apps 100%"
  mkdir -p "$folder"
  cp "$GROWDECK" "$folder/growdeck"
  GROWDECK="$folder/growdeck"
  xsetroot -solid '#3a6ea5'
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1
  grep -q 'Super+Shift+K is already taken by another program' "$E2E_TMP/first.err" ||
    e2e_fail "fluxbox did not hold the shortcut; stderr: $(cat "$E2E_TMP/first.err")"
  grep -q 'system tray' "$E2E_TMP/first.err" || e2e_fail "fluxbox's toolbar had a tray: $(cat "$E2E_TMP/first.err")"
  e2e_screenshot e2e-fluxbox-shortcut-note
  local x y w h
  read -r x y w h <<<"$(window_place)"
  # The notes lie at the top of the window, dark over the blue desktop.
  local note
  note=$(pixel $((x + w / 2)) $((y + 16)))
  near "$note" "20,26,20" 30 || e2e_fail "no note at the top of the window: $note"

  open_window_menu $((x + w / 2)) $((y + h / 2))
  pick_item 7
  e2e_activate_window '^Growdeck Settings$' '"Settings"' >/dev/null
  e2e_screenshot e2e-fluxbox-settings
  # The record button has the focus; the next one is "Start Growdeck when I log in".
  xdotool key Tab space
  local entry="$XDG_CONFIG_HOME/autostart/com.quillmoss.growdeck.desktop"
  e2e_wait_for 30 test -s "$entry" || e2e_fail "no autostart entry was written"
  grep -qxF "Exec=\"$E2E_TMP/my \\\\\$apps 100%%/growdeck\"" "$entry" ||
    e2e_fail "the entry runs: $(grep '^Exec=' "$entry")"
  desktop-file-validate "$entry" || e2e_fail "desktop-file-validate refused the autostart entry: $(cat "$entry")"
  xdotool key alt+F4
  e2e_wait_for 30 sh -c '! xdotool search --onlyvisible --name "^Growdeck Settings$"' || e2e_fail "Settings stayed open"

  open_window_menu $((x + w / 2)) $((y + h / 2))
  pick_item 1
  e2e_activate_window '^Hide Growdeck\?$' '"Hide Window"' >/dev/null
  e2e_screenshot e2e-fluxbox-hide-question
  [ "$(e2e_map_state)" = IsViewable ] || e2e_fail "the window was hidden before the answer"
  xdotool key Return
  e2e_expect_map_state IsUnMapped "after \"Hide Window\" was confirmed"

  e2e_start_growdeck second
  [ "$(e2e_wait_exit second)" = 0 ] || e2e_fail "the second start ended with $(cat "$E2E_TMP/second.status")"
  [ "$(cat "$E2E_TMP/second.err")" = "Growdeck is already running; showing its window" ] ||
    e2e_fail "the second start said: $(cat "$E2E_TMP/second.err")"
  e2e_expect_map_state IsViewable "after a second start"
  sleep 0.5
  e2e_screenshot e2e-fluxbox-shown-again
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM"
}

case "$scenario" in
  fluxbox_shortcut)
    export E2E_WM=fluxbox E2E_NO_TRAY=1
    e2e_before_desktop() { fluxbox_config; }
    ;;
  window_menu | sni_late) export E2E_NO_TRAY=1 ;;
  no_compositor) export E2E_NO_COMPOSITOR=1 ;;
esac
e2e_run_scenario "$scenario"
