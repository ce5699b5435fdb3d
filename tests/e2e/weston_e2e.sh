#!/usr/bin/env bash
# End-to-end test of Growdeck on a Wayland session: Debian's weston (headless backend, pixman
# renderer) with XWayland, a session bus of the test's own with no GlobalShortcuts portal on
# it, no tray, and no keyboard device anyone may read. What a Wayland user meets: the window
# appears, the keyboard-access screen explains, the shortcut note says that the shortcut works
# only with focus, and the right-click menu works. The screen is taken from the compositor with
# weston-screenshooter, which weston allows with its debug option.
#
# Weston's headless backend has no seat, and input faked through XTest then ends XWayland, so
# the pointer and keys reach the window as events sent to it (xdotool --window).
# Usage: weston_e2e.sh <growdeck executable> <folder for screenshots>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"

weston_up() {
  E2E_TMP=$(mktemp -d)
  E2E_PIDS=""
  trap e2e_cleanup EXIT
  export HOME="$E2E_TMP/home" XDG_DATA_HOME="$E2E_TMP/data" XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$E2E_TMP/desktop" "$E2E_TMP/shots"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM DISPLAY
  local log="$E2E_TMP/desktop/weston.log"
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --xwayland --debug \
    --socket=wayland-growdeck --idle-time=0 --log="$log" >>"$E2E_TMP/desktop/weston.out" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 100 grep -q 'xserver listening on display' "$log" || e2e_fail "weston did not start XWayland"
  export WAYLAND_DISPLAY=wayland-growdeck XDG_SESSION_TYPE=wayland
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n1)
  export DISPLAY
  dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" >>"$E2E_TMP/desktop/dbus.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 50 test -s "$E2E_TMP/bus" || e2e_fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# The compositor's whole screen into $E2E_OUT/$1.png.
weston_screenshot() {
  rm -f "$E2E_TMP"/shots/*.png
  (cd "$E2E_TMP/shots" && weston-screenshooter) || e2e_fail "weston-screenshooter failed"
  mv "$E2E_TMP"/shots/wayland-screenshot-*.png "$E2E_OUT/$1.png"
}

# The share (0 to 1) of the part $2 (WxH+X+Y) of screenshot $1 in the dark green of the window's
# keyboard-access screen.
dark_share() {
  convert "$E2E_OUT/$1.png" -crop "$2" +repage -alpha off -fuzz 3% -fill white -opaque 'rgb(19,25,19)' \
    -fill black +opaque white -colorspace Gray -format '%[fx:mean]' info:
}

# How many pixels of the given part of screenshot $1 are light (text on the dark screen).
light_pixels() {
  convert "$E2E_OUT/$1.png" -crop "$2" +repage -colorspace Gray -threshold 55% -format '%[fx:round(mean*w*h)]' info:
}

# A left click sent to window $1 at ($2, $3) in its own coordinates, as an event sent to it.
send_click() {
  python3 - "$@" <<'PY'
import ctypes, sys
window, x, y = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
class Button(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("button", ctypes.c_uint), ("same_screen", ctypes.c_int), ("pad", ctypes.c_long * 12)]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong)]
display = xlib.XOpenDisplay(None)
root_x, root_y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
xlib.XTranslateCoordinates(display, window, xlib.XDefaultRootWindow(display), x, y, ctypes.byref(root_x),
                           ctypes.byref(root_y), ctypes.byref(child))
for kind, mask, state in ((4, 1 << 2, 0), (5, 1 << 3, 1 << 8)):  # press, then release with button 1 down
    event = Button(type=kind, display=display, window=window, root=xlib.XDefaultRootWindow(display),
                   x=x, y=y, x_root=root_x.value, y_root=root_y.value, state=state, button=1, same_screen=1)
    xlib.XSendEvent(display, window, 1, mask, ctypes.byref(event))
    xlib.XFlush(display)
PY
}

# Where the green button lies in the part $2 (WxH+X+Y) of screenshot $1, as "width height x y"
# on the screen.
button_box() {
  local ox oy
  ox=$(sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+[0-9]+$/\1/' <<<"$2")
  oy=$(sed -E 's/^[0-9]+x[0-9]+\+[0-9]+\+([0-9]+)$/\1/' <<<"$2")
  convert "$E2E_OUT/$1.png" -crop "$2" +repage -alpha off -fuzz 3% -fill white -opaque '#3a7a4a' -fill black \
    +opaque white -format '%@' info: |
    awk -F'[x+]' -v ox="$ox" -v oy="$oy" '{ print $1, $2, $3 + ox, $4 + oy }'
}

menu_window() {
  e2e_windows | awk -v main="$E2E_WINDOW" '$1 != main && $2 > 50 && $3 > 100 { print $1; exit }'
}
menu_shown() { [ -n "$(menu_window)" ]; }
menu_gone() { [ -z "$(menu_window)" ]; }

weston_up
# No xdg-open on the way: "Open Help" has to say so, and where the page is.
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nPATH="%s" exec "%s"\n' "$E2E_TMP/bin" "$GROWDECK" >"$E2E_TMP/growdeck"
chmod +x "$E2E_TMP/growdeck"
GROWDECK="$E2E_TMP/growdeck"
e2e_start_growdeck first
e2e_wait_window
e2e_wait_for 100 grep -q 'works only while Growdeck has focus' "$E2E_TMP/first.err" ||
  e2e_fail "no word of the focus-only shortcut; stderr: $(cat "$E2E_TMP/first.err")"
sleep 1
weston_screenshot e2e-weston-start

# The window's dark keyboard-access screen is on the compositor's screen where XWayland has the
# window, give or take the margin weston keeps around the windows it frames.
eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
best=0
for margin in 0 32; do
  share=$(dark_share e2e-weston-start "${WIDTH}x$HEIGHT+$((X - margin))+$((Y - margin))")
  if awk -v s="$share" -v b="$best" 'BEGIN { exit !(s > b) }'; then best=$share bx=$((X - margin)) by=$((Y - margin)); fi
done
bw=$WIDTH bh=$HEIGHT
echo "the window's screen at $bx,$by: ${bw}x$bh, $best of it dark green"
awk -v s="$best" 'BEGIN { exit !(s > 0.6) }' || e2e_fail "the window's screen is not on the compositor's screen ($best dark)"
# Its card explains, and the notes across its top say where the menu is and what the shortcut does.
card=$(light_pixels e2e-weston-start "360x200+$((bx + bw / 2 - 180))+$((by + 120))")
notes=$(light_pixels e2e-weston-start "$((bw - 40))x100+$((bx + 20))+$((by + 6))")
echo "light pixels: card $card, notes $notes"
((card > 800)) || e2e_fail "the keyboard-access card shows no text ($card light pixels)"
((notes > 1500)) || e2e_fail "no notes across the top of the window ($notes light pixels)"

# "Open Help" without xdg-open says so on the card, which grows by the text.
read -r gw gh gx gy <<<"$(button_box e2e-weston-start "${bw}x$((bh / 2))+$bx+$((by + bh / 2))")"
((gw > 60 && gw < 300 && gh > 20 && gh < 80)) || e2e_fail "no green button on the keyboard-access card (${gw}x$gh)"
card="$((bw / 2))x$((bh - 120))+$((bx + bw / 4))+$((by + 110))"
before=$(light_pixels e2e-weston-start "$card")
send_click "$E2E_WINDOW" $((gx + gw / 2 - bx)) $((gy + gh / 2 - by))
sleep 1
weston_screenshot e2e-weston-help
after=$(light_pixels e2e-weston-help "$card")
echo "light pixels on the card: $before before, $after after \"Open Help\""
((after > before + 400)) || e2e_fail "\"Open Help\" said nothing on the card ($before, then $after light pixels)"

# The right-click menu opens on the window.
xdotool click --window "$E2E_WINDOW" 3
e2e_wait_for 30 menu_shown || true
menu=$(menu_window)
[ -n "$menu" ] || e2e_fail "a right click opened no menu; windows: $(e2e_windows)"
sleep 0.5
weston_screenshot e2e-weston-menu
# The menu took the note on where it is away; the shortcut's note stays.
notes=$(light_pixels e2e-weston-menu "$((bw - 40))x100+$((bx + 20))+$((by + 6))")
((notes > 1500)) || e2e_fail "the shortcut's note went with the menu ($notes light pixels)"
# The menu's last item, Quit, ends the program.
xdotool key --window "$menu" Up
sleep 0.3
xdotool key --window "$menu" Return 2>/dev/null || true
e2e_expect_clean_exit first "\"Quit\" from the window's menu"
echo "PASS: weston"
