# A private X desktop for the end-to-end tests: Xvfb, a window manager, a compositor and a
# tray host, with the data and runtime folders in a temporary directory. Sourced by the tests.

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command until it succeeds, up to $1 tenths of a second.
e2e_wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

e2e_cleanup() {
  local pid
  for pid in $E2E_PIDS; do kill "$pid" 2>/dev/null || true; done
  for pid in $E2E_PIDS; do wait "$pid" 2>/dev/null || true; done
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

# Starts a background process whose life ends with the test.
e2e_spawn() {
  "$@" >>"$E2E_TMP/desktop.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
}

e2e_desktop_up() {
  E2E_TMP=$(mktemp -d)
  E2E_PIDS=""
  trap e2e_cleanup EXIT
  export HOME="$E2E_TMP/home"
  export XDG_DATA_HOME="$E2E_TMP/data"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  # Without a session bus Qt's tray falls back to XEmbed, which trayer hosts.
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

  # Xvfb picks a free display number itself and tells it through a pipe, so parallel runs
  # never clash.
  local displayfile="$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" >>"$E2E_TMP/desktop.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 100 test -s "$displayfile" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"
  e2e_wait_for 100 xdpyinfo || e2e_fail "display $DISPLAY does not answer"

  e2e_spawn openbox
  e2e_spawn xcompmgr
  e2e_spawn trayer --edge top --align right --widthtype request --height 48 --SetDockType true \
    --SetPartialStrut true --transparent false --tint 0x303030 --expand true
  e2e_wait_for 100 xdotool search --class trayer || e2e_fail "trayer did not start"
  e2e_wait_for 50 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' || e2e_fail "openbox did not start"
  xset r on
}

# Starts the program under test; its status and output go to files named after $1.
e2e_start_growdeck() {
  local name=$1
  (
    "$GROWDECK" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    echo $! >"$E2E_TMP/$name.pid"
    wait $! && echo 0 >"$E2E_TMP/$name.status" || echo $? >"$E2E_TMP/$name.status"
  ) &
  e2e_wait_for 50 test -s "$E2E_TMP/$name.pid" || e2e_fail "$name did not start"
  E2E_PIDS="$(cat "$E2E_TMP/$name.pid") $! $E2E_PIDS"
}

e2e_growdeck_pid() {
  cat "$E2E_TMP/${1:-first}.pid"
}

e2e_window_id() {
  xdotool search --onlyvisible --name '^Growdeck$' 2>/dev/null | head -n1
}

e2e_wait_window() {
  e2e_wait_for 150 sh -c '[ -n "$(xdotool search --onlyvisible --name "^Growdeck$" 2>/dev/null)" ]' ||
    e2e_fail "the Growdeck window did not appear; stderr: $(cat "$E2E_TMP"/*.err 2>/dev/null)"
  E2E_WINDOW=$(e2e_window_id)
}

e2e_map_state() {
  xwininfo -id "$E2E_WINDOW" | sed -n 's/.*Map State: //p'
}

e2e_expect_map_state() {
  local want=$1 what=$2
  e2e_wait_for 50 sh -c "xwininfo -id $E2E_WINDOW | grep -q 'Map State: $want'" ||
    e2e_fail "$what: the window is $(e2e_map_state), expected $want"
}

# Waits for the run named $1 to end and prints its exit status.
e2e_wait_exit() {
  local name=$1
  e2e_wait_for 150 test -s "$E2E_TMP/$name.status" || e2e_fail "$name did not exit"
  cat "$E2E_TMP/$name.status"
}

e2e_store() {
  echo "$XDG_DATA_HOME/com.quillmoss.growdeck/store.json"
}

e2e_screenshot() {
  import -window root "$E2E_OUT/$1.png" || echo "screenshot $1 failed" >&2
}

# The tray icon sits in trayer's window; a click on its middle reaches the icon.
e2e_click_tray() {
  local button=$1 tray
  tray=$(xdotool search --class trayer | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$button"
}

# Opens the tray menu and picks item $1 (1 = top) with the keyboard.
e2e_tray_item() {
  local item=$1
  e2e_click_tray 3
  e2e_wait_for 30 sh -c 'xdotool search --onlyvisible --class growdeck | while read -r w; do
      [ "$(xdotool getwindowname "$w")" != Growdeck ] && exit 0; done; exit 1' ||
    e2e_fail "the tray menu did not open"
  sleep 0.3
  local keys=()
  for ((k = 0; k < item; k++)); do keys+=(Down); done
  xdotool key --delay 60 "${keys[@]}" Return
  sleep 0.3
}
