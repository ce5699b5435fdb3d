# A private X desktop for the end-to-end tests: Xvfb, a window manager, a compositor and a
# tray host (brought up by scripts/desktop), with the data and runtime folders in a temporary
# directory. Sourced by the tests.

# The arguments every test takes: the program under test and the folder for its screenshots.
e2e_init() {
  E2E_ROOT=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
  GROWDECK=$(realpath "$1")
  E2E_OUT=$2
  mkdir -p "$E2E_OUT"
}

# Runs the test's function scenario_$1 on a fresh desktop.
e2e_run_scenario() {
  e2e_desktop_up
  "scenario_$1"
  echo "PASS: $1"
}

e2e_fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "${E2E_TMP:-/nonexistent}"/desktop.err "${E2E_TMP:-/nonexistent}"/desktop/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log"):" >&2
    tail -n 20 "$log" >&2
  done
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
  "$@" >>"$E2E_TMP/desktop/$(basename "$1").log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
}

# The desktop comes from the shared launcher, which waits until each part has taken its place
# (and says what it saw when one does not); it stays until the test ends.
e2e_desktop_up() {
  E2E_TMP=$(mktemp -d)
  E2E_PIDS=""
  trap e2e_cleanup EXIT
  export HOME="$E2E_TMP/home"
  export XDG_DATA_HOME="$E2E_TMP/data"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$E2E_TMP/desktop"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  # Without a session bus Qt's tray falls back to XEmbed, which trayer hosts.
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XDG_SESSION_ID DISPLAY
  # Nothing of the machine's own system bus (its logind's idea of this session) reaches a test.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/no-system-bus"

  # A test that sets up the desktop's own configuration in $HOME does it here.
  if declare -F e2e_before_desktop >/dev/null; then e2e_before_desktop; fi
  local options=(--logs "$E2E_TMP/desktop")
  [ -n "${E2E_WM:-}" ] && options+=(--wm "$E2E_WM")
  [ "${E2E_NO_TRAY:-}" = 1 ] && options+=(--no-tray)
  [ "${E2E_NO_COMPOSITOR:-}" = 1 ] && options+=(--no-compositor)
  [ -n "${E2E_SIZE:-}" ] && options+=(--size "$E2E_SIZE")
  "$E2E_ROOT/scripts/desktop" "${options[@]}" >"$E2E_TMP/desktop.env" 2>"$E2E_TMP/desktop.err" &
  local launcher=$!
  E2E_PIDS="$launcher $E2E_PIDS"
  until grep -q '^DISPLAY=' "$E2E_TMP/desktop.env"; do
    kill -0 "$launcher" 2>/dev/null || e2e_fail "the test desktop did not come up"
    sleep 0.1
  done
  local line
  line=$(grep '^DISPLAY=' "$E2E_TMP/desktop.env")
  export DISPLAY=${line#DISPLAY=}
  DISPLAY=${DISPLAY%% *}
  # The X server itself, for the tests that take it away under the program.
  E2E_XVFB_PID=${line#*XVFB_PID=}
  E2E_XVFB_PID=${E2E_XVFB_PID%% *}
}

# A bus of the test's own in $E2E_TMP/$1, with no service files, so nothing on it starts by
# activation; its address goes to E2E_BUS_ADDRESS.
e2e_private_bus() {
  local folder="$E2E_TMP/$1"
  mkdir -p "$folder"
  cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$folder</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$folder/bus.conf" --nofork --print-address=3 \
    3>"$folder/address" >>"$E2E_TMP/desktop/dbus-daemon-$1.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 100 test -s "$folder/address" || e2e_fail "dbus-daemon for the $1 bus did not start"
  E2E_BUS_ADDRESS=$(head -n1 "$folder/address")
}

# Starts a fake of a desktop service, named $1, with the command line that follows. It reads its
# orders from a pipe the test holds open on descriptor 7 and writes to $E2E_TMP/$1.out, where
# "ready" says it has taken its place.
e2e_fake_up() {
  local name=$1
  shift
  mkfifo "$E2E_TMP/$name.in"
  "$@" <"$E2E_TMP/$name.in" >"$E2E_TMP/$name.out" 2>>"$E2E_TMP/desktop/$name.log" &
  E2E_PIDS="$! $E2E_PIDS"
  exec 7>"$E2E_TMP/$name.in"
  e2e_wait_for 100 grep -q '^ready$' "$E2E_TMP/$name.out" || e2e_fail "the $name did not start"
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

# Visible windows of the program, as "id width height" lines. The tray icon's embedded window
# carries the program's name too, so the main window is told apart by its size.
e2e_windows() {
  local w
  for w in $(xdotool search --onlyvisible --class growdeck 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    echo "$w $WIDTH $HEIGHT"
  done
}

e2e_window_id() {
  e2e_windows | awk '$2 >= 200 && $3 >= 200 { print $1; exit }'
}

e2e_has_window() {
  [ -n "$(e2e_window_id)" ]
}

# The open tray menu: a window of the program that is neither the main window nor the icon.
e2e_menu_open() {
  e2e_windows | awk -v main="$E2E_WINDOW" '$1 != main && !($2 < 100 && $3 < 100) { found = 1 } END { exit !found }'
}

e2e_tray_icon_id_exists() {
  [ -n "$(e2e_tray_icon_id)" ]
}

e2e_tray_icon_id() {
  e2e_windows | awk '$2 < 100 && $3 < 100 { print $1; exit }'
}

e2e_wait_window() {
  e2e_wait_for 150 sh -c '[ -n "$(xdotool search --onlyvisible --name "^Growdeck$" 2>/dev/null)" ]' ||
    e2e_fail "the Growdeck window did not appear; stderr: $(cat "$E2E_TMP"/*.err 2>/dev/null)"
  e2e_wait_for 50 e2e_has_window || true
  E2E_WINDOW=$(e2e_window_id)
  [ -n "$E2E_WINDOW" ] || e2e_fail "no 740 × 440 window among: $(e2e_windows)"
}

# Whether the main window is on screen. Qt makes a new native window when a window whose
# always-on-top state changed is shown again, so the window is looked up each time.
e2e_map_state() {
  if e2e_has_window; then echo IsViewable; else echo IsUnMapped; fi
}

e2e_expect_map_state() {
  local want=$1 what=$2
  for ((i = 0; i < 50; i++)); do
    if [ "$(e2e_map_state)" = "$want" ]; then
      [ "$want" = IsViewable ] && E2E_WINDOW=$(e2e_window_id)
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "$what: the window is $(e2e_map_state), expected $want"
}

e2e_is_focused() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$(e2e_window_id)" ]
}

e2e_expect_focused() {
  e2e_wait_for 30 e2e_is_focused ||
    e2e_fail "$1: the focus is on $(xdotool getactivewindow 2>/dev/null), not on the window $(e2e_window_id)"
}

# Waits for the run named $1 to end and prints its exit status.
e2e_wait_exit() {
  local name=$1
  e2e_wait_for 150 test -s "$E2E_TMP/$name.status" || e2e_fail "$name did not exit"
  cat "$E2E_TMP/$name.status"
}

# Fails unless the run named $1 ends with status 0; $2 names what ended it.
e2e_expect_clean_exit() {
  local status
  status=$(e2e_wait_exit "$1")
  [ "$status" = 0 ] || e2e_fail "$2 ended the program with status $status"
}

# Opens an xterm with the geometry $1 and gives it the keyboard focus, so that typed keys go
# to another program than Growdeck.
e2e_focus_xterm() {
  e2e_spawn xterm -geometry "$1" -title e2e-xterm
  e2e_wait_for 100 xdotool search --onlyvisible --name '^e2e-xterm$' || e2e_fail "xterm did not appear"
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^e2e-xterm$' | head -n1)"
}

e2e_store() {
  echo "$XDG_DATA_HOME/com.quillmoss.growdeck/store.json"
}

e2e_screenshot() {
  import -window root "$E2E_OUT/$1.png" || echo "screenshot $1 failed" >&2
}

# The tray icon is a small window of the program embedded in trayer's; a click on its middle.
e2e_click_tray() {
  local button=$1 icon
  icon=$(e2e_tray_icon_id)
  [ -n "$icon" ] || e2e_fail "no tray icon among: $(e2e_windows)"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$button"
}

# Opens the tray menu with a right click on the icon.
e2e_open_tray_menu() {
  local attempt
  # On a loaded machine the first click can reach the icon before it takes clicks; try again.
  for attempt in 1 2 3; do
    e2e_click_tray 3
    e2e_wait_for 30 e2e_menu_open && return 0
  done
  e2e_fail "the tray menu did not open; windows: $(e2e_windows)"
}

# Waits for the program's window titled $1 (a regular expression), gives it the focus and prints
# its id; $2 says what should have opened it.
e2e_activate_window() {
  e2e_wait_for 50 xdotool search --onlyvisible --name "$1" || e2e_fail "$2 opened no window \"$1\""
  local window
  window=$(xdotool search --onlyvisible --name "$1" | head -n1)
  xdotool windowactivate --sync "$window"
  sleep 0.5
  echo "$window"
}

# The keys that pick item $1 of an open menu: its place from the top (1 = top), or "quit" for
# the last item, which Up reaches from a menu with nothing selected yet.
e2e_menu_keys() {
  if [ "$1" = quit ]; then
    echo Up
    return
  fi
  local k
  for ((k = 0; k < $1; k++)); do echo Down; done
}

# Opens the tray menu and picks item $1 (see e2e_menu_keys) with the keyboard.
e2e_tray_item() {
  e2e_open_tray_menu
  sleep 0.3
  # shellcheck disable=SC2046
  xdotool key --delay 60 $(e2e_menu_keys "$1") Return
  sleep 0.3
}

# The main window's place on the screen as "x y width height".
window_place() {
  local w
  w=$(e2e_window_id)
  [ -n "$w" ] || e2e_fail "no main window among: $(e2e_windows)"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# The colour of one pixel of the screen as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | tail -n 1 |
    sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Whether two "r,g,b" colours differ by at most $3 in every channel.
near() {
  local IFS=,
  local a=($1) b=($2)
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    ((d < 0)) && d=$((-d))
    ((d <= $3)) || return 1
  done
}

# Opens the window's menu with a right click at ($1, $2), trying again on a loaded machine.
open_window_menu() {
  local attempt
  for attempt in 1 2 3; do
    xdotool mousemove "$1" "$2" click 3
    e2e_wait_for 30 e2e_menu_open && return 0
  done
  e2e_fail "a right click at $1,$2 opened no menu; windows: $(e2e_windows)"
}

# Picks item $1 (see e2e_menu_keys) of the open menu with the keyboard.
pick_item() {
  sleep 0.3
  # shellcheck disable=SC2046
  xdotool key --delay 60 $(e2e_menu_keys "$1") Return
  sleep 0.4
}

# Waits for the Settings window, gives it the focus and puts its id in E2E_SETTINGS.
e2e_focus_settings() {
  e2e_wait_for 50 xdotool search --onlyvisible --name '^Growdeck Settings$' || e2e_fail "\"Settings\" opened no window"
  E2E_SETTINGS=$(xdotool search --onlyvisible --name '^Growdeck Settings$' | head -n1)
  xdotool windowactivate --sync "$E2E_SETTINGS"
  sleep 0.3
}
