#!/usr/bin/env bash
# End-to-end checks of the heatmap view and the Farm Stats panel, switched from the tray menu.
# Usage: panels_e2e.sh <growdeck executable> <folder for screenshots> <scenario>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"
scenario=$3

# Tray menu items, top first.
TRAY_HEATMAP=3
TRAY_STATS=5

# The main window's geometry as X, Y, WIDTH and HEIGHT.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
}

# One pixel of the screen as #RRGGBB.
screen_pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | awk 'NR == 2 { print toupper($3) }'
}

# The compositor blends the translucent window through the X server's own code, which may
# round a level differently on another processor: colours count as the same within 1 % (a
# root mean square of 2.5 levels of 255 over the three channels); a wrong colour is further off.
COLOUR_FUZZ=1%

# Share (0 to 1) of the window's pixels in a screenshot that have colour $2.
colour_share() {
  window_geometry
  convert "$1" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -alpha off -fuzz "$COLOUR_FUZZ" \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:
}

# Whether the screen's pixel at $1,$2 has colour $3.
screen_pixel_is() {
  [ "$(import -window root -crop "1x1+$1+$2" +repage png:- | convert - -alpha off -fuzz "$COLOUR_FUZZ" \
    -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:mean]' info:)" = 1 ]
}

# A point inside the panel's header, between the title and the close button: the panel is
# centred and, at this window size, 90 % of the window high.
header_point() {
  window_geometry
  HEADER_X=$((X + WIDTH / 2 + 100))
  HEADER_Y=$((Y + (HEIGHT - HEIGHT * 9 / 10) / 2 + 10))
}

stats_open() {
  header_point
  screen_pixel_is "$HEADER_X" "$HEADER_Y" "#2A2420"
}

stats_closed() {
  ! stats_open
}

expect_stats() {
  local want=$1 what=$2
  e2e_wait_for 30 "stats_$want" || e2e_fail "$what: the stats panel is not $want (pixel $(screen_pixel "$HEADER_X" "$HEADER_Y"))"
}

# "Stats" opens the panel and closes it again; a click beside the panel closes it too.
scenario_stats() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1.5
  expect_stats closed "at start"
  e2e_tray_item "$TRAY_STATS"
  expect_stats open "after \"Stats\""
  e2e_screenshot e2e-stats-open
  e2e_tray_item "$TRAY_STATS"
  expect_stats closed "after \"Stats\" again"
  e2e_screenshot e2e-stats-closed

  e2e_tray_item "$TRAY_STATS"
  expect_stats open "after a third \"Stats\""
  window_geometry
  xdotool mousemove $((X + 20)) $((Y + HEIGHT / 2)) click 1
  expect_stats closed "after a click beside the panel"

  e2e_tray_item quit
  e2e_expect_clean_exit first "\"Quit\""
}

# "Heatmap" turns the plots into columns: grey for keys never pressed, red for the most
# pressed; a second "Heatmap" brings the farm back.
scenario_heatmap() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 40x8+20+660
  sleep 1.5
  xdotool type --delay 40 'aaaaaaaaaassd'
  sleep 0.5

  e2e_screenshot e2e-heatmap-farm
  local grey red
  grey=$(colour_share "$E2E_OUT/e2e-heatmap-farm.png" '#3A3A3A')
  awk -v g="$grey" 'BEGIN { exit !(g < 0.01) }' || e2e_fail "the farm view shows heatmap grey ($grey)"

  e2e_tray_item "$TRAY_HEATMAP"
  sleep 0.5
  e2e_screenshot e2e-heatmap
  grey=$(colour_share "$E2E_OUT/e2e-heatmap.png" '#3A3A3A')
  red=$(colour_share "$E2E_OUT/e2e-heatmap.png" '#E63228')
  echo "heatmap: grey share $grey, red share $red"
  awk -v g="$grey" 'BEGIN { exit !(g > 0.05) }' || e2e_fail "no grey columns in the heatmap ($grey)"
  awk -v r="$red" 'BEGIN { exit !(r > 0) }' || e2e_fail "no red column for the most pressed key"

  e2e_tray_item "$TRAY_HEATMAP"
  sleep 0.5
  e2e_screenshot e2e-heatmap-back
  grey=$(colour_share "$E2E_OUT/e2e-heatmap-back.png" '#3A3A3A')
  awk -v g="$grey" 'BEGIN { exit !(g < 0.01) }' || e2e_fail "a second \"Heatmap\" left the columns ($grey)"

  e2e_tray_item quit
  e2e_wait_exit first >/dev/null
}

e2e_run_scenario "$scenario"
