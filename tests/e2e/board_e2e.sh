#!/usr/bin/env bash
# End-to-end test of the board: typing grows a plot until it is ripe, and moving the pointer
# onto it harvests it; the harvest is in the saved game after a clean end.
# Usage: board_e2e.sh <growdeck executable> <folder for screenshots>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"

# Where the middle of a plot's top face is on the screen: the board is 672 x 378 board pixels,
# scaled to fit the window and centred in it. Arguments: window x, y, width, height, then the
# plot's column, row, width in key units and box height in board pixels.
plot_on_screen() {
  awk -v wx="$1" -v wy="$2" -v ww="$3" -v wh="$4" -v col="$5" -v row="$6" -v w="$7" -v h="$8" 'BEGIN {
    s = ww / 672; if (wh / 378 < s) s = wh / 378
    left = (ww - 672 * s) / 2; top = (wh - 378 * s) / 2
    cc = col + w / 2; rr = row + 0.5
    bx = 176 + 32 * (cc - rr); by = 42 + 16 * (cc + rr) - h
    printf "%d %d\n", wx + left + bx * s, wy + top + by * s
  }'
}

e2e_desktop_up
e2e_start_growdeck first
e2e_wait_window
e2e_focus_xterm 80x12+40+560
sleep 1.5

# KeyA ripens after 5 + 12 + 23 + 38 = 78 presses. Thirty presses of one key within five
# seconds lock it, so the presses come in bursts of at most 26 with rests between them.
for burst in 26 26 26; do
  keys=()
  for ((k = 0; k < burst; k++)); do keys+=(a); done
  xdotool key --delay 30 "${keys[@]}"
  sleep 5.5
done
e2e_screenshot board-ripe

eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
# KeyA: column 1.75 of row 2, one unit wide, a ripe box is 26 board pixels high.
read -r px py < <(plot_on_screen "$X" "$Y" "$WIDTH" "$HEIGHT" 1.75 2 1 26)
# Come from outside the board, then move twice over the plot: one visit, one harvest.
xdotool mousemove $((X + WIDTH - 30)) $((Y + 5))
sleep 0.3
xdotool mousemove "$px" "$py"
sleep 0.1
xdotool mousemove $((px + 2)) $((py + 1))
sleep 0.6
e2e_screenshot board-harvest
sleep 1
e2e_screenshot board-after-harvest

kill -TERM "$(e2e_growdeck_pid)"
e2e_expect_clean_exit first "SIGTERM"
store=$(e2e_store)
[ -s "$store" ] || e2e_fail "no store file at $store"
jq -e '.gameState.totalKeyPresses.KeyA == 78' "$store" >/dev/null ||
  e2e_fail "KeyA was counted $(jq '.gameState.totalKeyPresses.KeyA' "$store") times, not 78"
jq -e '.gameState.totalHarvested == 1' "$store" >/dev/null ||
  e2e_fail "harvested $(jq '.gameState.totalHarvested' "$store") times: $(jq -c '.gameState.cells.KeyA' "$store")"
jq -e '.gameState.cells.KeyA.stage == "empty" and (.gameState.harvestsByCrop | add) == 1' "$store" >/dev/null ||
  e2e_fail "the harvest left $(jq -c '.gameState.cells.KeyA' "$store")"
echo "harvested: $(jq -c '.gameState.harvestsByCrop' "$store")"
echo "PASS: board"
