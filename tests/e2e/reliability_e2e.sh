#!/usr/bin/env bash
# End-to-end tests of what keeps typed presses from being lost: every way the program can
# end, saves that fail, one running copy per user.
# Usage: reliability_e2e.sh <growdeck executable> <folder for screenshots> <scenario> <key_flood>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"
scenario=$3
KEY_FLOOD=$(realpath "$4")

# $2 presses of the key $1, typed into the focused window with $3 ms between them.
type_key() {
  xdotool type --delay "$3" "$(printf "$1%.0s" $(seq "$2"))"
}

# $1 presses of the A key, $2 ms apart.
type_a() {
  type_key a "$1" "$2"
}

# The count of KeyA in the saved game, or "none".
saved_key_a() {
  jq -r '.gameState.totalKeyPresses.KeyA // "none"' "$(e2e_store)" 2>/dev/null || echo none
}

expect_saved_key_a() {
  local want=$1 what=$2 got
  got=$(saved_key_a)
  echo "$what: sent $want presses of A, the saved game holds $got"
  [ "$got" = "$want" ] || e2e_fail "$what: the saved game holds $got presses of A, expected $want"
}

# Starts the program, types into an xterm once the listener runs.
start_and_focus_elsewhere() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 80x20+40+500
  # The UI asks for the listener once its permission check is answered; give it a moment.
  sleep 1.5
}

# The X server goes away under a program that has just been typed into: what it received is
# saved on the way out.
scenario_x_server_gone() {
  start_and_focus_elsewhere
  type_a 400 2
  sleep 0.5
  kill -KILL "$E2E_XVFB_PID"
  local status
  status=$(e2e_wait_exit first)
  echo "the X server was killed: the program ended with status $status"
  expect_saved_key_a 400 "X server killed"
  if grep -qE '\bKey[A-Z]\b' "$E2E_TMP/first.err"; then e2e_fail "a key id reached standard error"; fi
}

# A closed terminal (SIGHUP) ends the program like SIGTERM, with the final save.
scenario_sighup() {
  start_and_focus_elsewhere
  type_a 200 2
  sleep 0.3
  kill -HUP "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGHUP"
  expect_saved_key_a 200 "SIGHUP"
}

# SIGTERM right after a burst: presses still on their way through the program are applied
# before the final save.
scenario_quit_after_burst() {
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1.5
  "$KEY_FLOOD" send 10000 10000
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM after a burst"
  expect_saved_key_a 10000 "SIGTERM at once after a burst"
}

# The window's warning is reddish where it sits, in the window's bottom-left corner.
warning_shown() {
  local geometry x y pixel
  eval "$(xdotool getwindowgeometry --shell "$(e2e_window_id)")"
  pixel=$(import -window root -crop "1x1+$((X + 14))+$((Y + HEIGHT - 14))" -depth 8 txt:- | tail -n1)
  # "0,0: (R,G,B) ..." — reddish when red clearly dominates green.
  echo "$pixel" | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2/' | awk '{ exit !($1 > $2 + 40) }'
}

warning_gone() {
  ! warning_shown
}

# A disk that fills up: the failing saves are said once, the window shows it, saving picks up
# again once there is room, and a final save that fails ends the program with a failure.
scenario_save_fails() {
  # Files may not grow past 8 KiB (a saved game is larger): writes fail as on a full disk.
  (
    trap '' XFSZ
    ulimit -S -f 8
    exec "$GROWDECK" >"$E2E_TMP/first.out" 2>"$E2E_TMP/first.err"
  ) &
  local pid=$!
  E2E_PIDS="$pid $E2E_PIDS"
  e2e_wait_window
  e2e_focus_xterm 80x20+40+500
  sleep 1.5
  type_a 30 5
  # The first autosave comes 10 s after the start.
  e2e_wait_for 150 grep -q 'could not save the game' "$E2E_TMP/first.err" ||
    e2e_fail "no word of the failing save: $(cat "$E2E_TMP/first.err")"
  e2e_wait_for 30 warning_shown || e2e_fail "the window shows no sign of the failing save"
  e2e_screenshot e2e-save-fails
  [ "$(grep -c 'could not save the game' "$E2E_TMP/first.err")" = 1 ] || e2e_fail "the failure was said more than once"
  [ ! -e "$(e2e_store)" ] || e2e_fail "a store was written past the limit"

  # Room again: the next autosave writes what was kept in memory.
  prlimit --pid "$pid" --fsize=unlimited
  e2e_wait_for 150 grep -q 'works again' "$E2E_TMP/first.err" || e2e_fail "saving did not pick up again"
  expect_saved_key_a 30 "after the disk had room again"
  e2e_wait_for 30 warning_gone || e2e_fail "the sign stayed after saving worked again"

  # Full again at the end: the final save fails, and the exit status says so.
  type_a 5 5
  sleep 0.5
  prlimit --pid "$pid" --fsize=8192:unlimited
  kill -TERM "$pid"
  local status
  e2e_wait_for 150 sh -c "! kill -0 $pid" || e2e_fail "the program did not end"
  wait "$pid" && status=0 || status=$?
  echo "final save on a full disk: exit status $status; $(tail -n1 "$E2E_TMP/first.err")"
  [ "$status" != 0 ] || e2e_fail "the program ended with status 0 although its final save failed"
  grep -q 'could not be saved before the end' "$E2E_TMP/first.err" || e2e_fail "no word of the failed final save"
  expect_saved_key_a 30 "the earlier save is kept"
}

# One running copy per user: a second start, on this display or on another X server, shows
# the first copy's window and ends; the store is never written by it. A copy that died leaves
# its lock to the next start.
scenario_single_copy() {
  start_and_focus_elsewhere
  type_a 20 5
  xdotool key super+shift+k
  e2e_expect_map_state IsUnMapped "after Super+Shift+K"

  e2e_start_growdeck second
  local status
  status=$(e2e_wait_exit second)
  [ "$status" = 0 ] || e2e_fail "the second copy ended with status $status"
  [ "$(cat "$E2E_TMP/second.err")" = "Growdeck is already running; showing its window" ] ||
    e2e_fail "the second copy said: $(cat "$E2E_TMP/second.err")"
  e2e_expect_map_state IsViewable "the first copy's window after the second start"

  # Another X server, as another session of the same user would have.
  local displayfile="$E2E_TMP/display2"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$displayfile" >>"$E2E_TMP/desktop.log" 2>&1 &
  E2E_PIDS="$! $E2E_PIDS"
  e2e_wait_for 100 test -s "$displayfile" || e2e_fail "the second Xvfb did not start"
  DISPLAY=":$(tr -d '[:space:]' <"$displayfile")" e2e_start_growdeck third
  status=$(e2e_wait_exit third)
  [ "$status" = 0 ] || e2e_fail "the copy on another display ended with status $status"
  grep -q '^Growdeck is already running; showing its window$' "$E2E_TMP/third.err" ||
    e2e_fail "the copy on another display said: $(cat "$E2E_TMP/third.err")"
  # Another login of the same user: another X server and another runtime folder, where the
  # running copy's socket cannot be reached. The start says where the copy runs.
  mkdir -m 0700 "$E2E_TMP/runtime2"
  DISPLAY=":$(tr -d '[:space:]' <"$displayfile")" XDG_RUNTIME_DIR="$E2E_TMP/runtime2" e2e_start_growdeck sixth
  status=$(e2e_wait_exit sixth)
  echo "a start from another session: status $status, $(cat "$E2E_TMP/sixth.err")"
  [ "$status" = 1 ] || e2e_fail "the copy from another session ended with status $status"
  [ "$(cat "$E2E_TMP/sixth.err")" = "Growdeck is already running in another session, on display $DISPLAY; its window cannot be shown from here" ] ||
    e2e_fail "the copy from another session said: $(cat "$E2E_TMP/sixth.err")"
  [ ! -e "$(e2e_store)" ] || e2e_fail "a store was written before the first autosave"

  kill -TERM "$(e2e_growdeck_pid first)"
  e2e_expect_clean_exit first "SIGTERM"
  expect_saved_key_a 20 "one copy of two"

  # A copy killed outright: the next start takes the lock over.
  e2e_start_growdeck fourth
  e2e_wait_window
  kill -KILL "$(e2e_growdeck_pid fourth)"
  e2e_wait_exit fourth >/dev/null
  e2e_start_growdeck fifth
  e2e_wait_window
  kill -TERM "$(e2e_growdeck_pid fifth)"
  e2e_expect_clean_exit fifth "SIGTERM after taking over a dead copy's lock"
}

# The whole program killed outright: no press seen before the last autosave is lost.
scenario_kill_after_autosave() {
  start_and_focus_elsewhere
  type_a 50 5
  e2e_wait_for 150 sh -c "jq -e '.gameState.totalKeyPresses.KeyA == 50' '$(e2e_store)'" ||
    e2e_fail "no autosave with the 50 presses; the store holds $(saved_key_a)"
  type_a 30 5
  kill -KILL "$(e2e_growdeck_pid)"
  e2e_wait_exit first >/dev/null
  local got
  got=$(saved_key_a)
  echo "killed with SIGKILL after an autosave of 50 presses and 30 more: the saved game holds $got"
  [ "$got" != none ] && [ "$got" -ge 50 ] && [ "$got" -le 80 ] || e2e_fail "the saved game holds $got presses of A"
}

# 20,000 presses through XTest at 10,000 a second: the program counts every one that a
# counter of its own (XInput 2 raw events, another route than the program's) counts.
scenario_flood() {
  # The presses go to the program's own window, which takes no text: the X server spends its
  # time on the flood, not on drawing it in a terminal.
  e2e_start_growdeck first
  e2e_wait_window
  sleep 1.5
  "$KEY_FLOOD" count "$E2E_TMP/counter.ready" >"$E2E_TMP/counter.out" &
  local counter=$!
  E2E_PIDS="$counter $E2E_PIDS"
  e2e_wait_for 50 test -s "$E2E_TMP/counter.ready" || e2e_fail "the counter did not start"
  "$KEY_FLOOD" send 20000 "${FLOOD_RATE:-10000}"
  # The program and the counter read what the server has sent on.
  sleep 2
  kill -TERM "$counter"
  wait "$counter" || true
  local counted
  counted=$(cat "$E2E_TMP/counter.out")
  [ "$counted" = 20000 ] || e2e_fail "the independent counter saw $counted of 20000 presses"
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM after the flood"
  expect_saved_key_a "$counted" "flood of 20000 at ${FLOOD_RATE:-10000}/s"
}

# The wall clock moved under the running program, as a hand or a dual-boot machine moves it:
# libfaketime shifts the wall clock the program reads (from a file it reads at every look)
# and leaves the monotonic clock alone, as a real change of the clock does.
scenario_clock_moved() {
  local libfaketime
  libfaketime=$(find /usr/lib -name 'libfaketimeMT.so.1' -print -quit)
  [ -n "$libfaketime" ] || e2e_fail "libfaketime is not installed"
  local shift="$E2E_TMP/clock-shift"
  echo "+0" >"$shift"
  cat >"$E2E_TMP/growdeck-faketime" <<SCRIPT
#!/bin/sh
export LD_PRELOAD=$libfaketime FAKETIME_TIMESTAMP_FILE=$shift FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1
export GROWDECK_REPORT_FRAMES=1
exec "$GROWDECK"
SCRIPT
  chmod +x "$E2E_TMP/growdeck-faketime"
  local real=$GROWDECK
  GROWDECK="$E2E_TMP/growdeck-faketime" start_and_focus_elsewhere
  GROWDECK=$real

  # 100 presses of A at 50 a second lock the key; halfway the clock goes back a day.
  type_a 100 20 &
  local typing=$!
  sleep 1
  echo "-1d" >"$shift"
  local reports_before
  reports_before=$(grep -c 'wakes/s' "$E2E_TMP/first.err" || true)
  wait "$typing"
  type_key f 100 20
  # The lock lasts no longer than its 20 s, not the day the clock went back: the jump ends
  # it, and the presses of A after it may lock it once more for 20 s; an autosave comes
  # every 10 s. The frame report goes on while the clock is behind.
  e2e_wait_for 450 sh -c "jq -e '.gameState.cells.KeyA.stage != \"overworked\" and .gameState.totalKeyPresses.KeyF == 100' '$(e2e_store)'" ||
    e2e_fail "A is still $(jq -r .gameState.cells.KeyA.stage "$(e2e_store)") 45 s after it was locked"
  local reports_behind
  reports_behind=$(($(grep -c 'wakes/s' "$E2E_TMP/first.err") - reports_before))
  echo "while the clock was a day behind: A is $(jq -r .gameState.cells.KeyA.stage "$(e2e_store)"), $reports_behind frame reports, the last: $(grep 'wakes/s' "$E2E_TMP/first.err" | tail -n1)"
  [ "$reports_behind" -ge 5 ] || e2e_fail "the frame report stopped when the clock went back"
  e2e_screenshot e2e-clock-behind

  # A year ahead, then back to today.
  echo "+365d" >"$shift"
  sleep 0.3
  type_key g 20 20
  echo "+0" >"$shift"
  sleep 0.3
  type_key h 60 20
  sleep 0.5
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM after the clock moved"
  local days
  days=$(jq -c '[.gameState.dailyStats[] | [.date, .keyPresses]]' "$(e2e_store)")
  echo "after a day back, a year ahead and back: A is $(jq -r .gameState.cells.KeyA.stage "$(e2e_store)"); daily figures $days"
  echo "frame report: $(grep 'wakes/s' "$E2E_TMP/first.err" | tail -n1)"
  local today yesterday next_year
  today=$(date +%F)
  yesterday=$(date -d '-1 day' +%F)
  next_year=$(date -d '+365 days' +%F)
  jq -e --arg t "$today" --arg y "$yesterday" --arg n "$next_year" '
    [.gameState.dailyStats[].date] == ([$y, $t, $n] | sort)
    and ([.gameState.dailyStats[].keyPresses] | add) == 280
    and (.gameState.dailyStats[] | select(.date == $n) | .keyPresses) == 20
    and (.gameState.dailyStats[] | select(.date == $t) | .keyPresses) >= 60' "$(e2e_store)" >/dev/null ||
    e2e_fail "the daily figures are $days, expected one entry each for $yesterday, $today and $next_year holding 280"
}

# A saved game near the largest file the loader takes (a full board and a member of a newer
# version, of small values that cost the most memory once parsed): typing at once after the
# start is counted into it. Prints how long the window took, the memory and what was counted.
scenario_large_store() {
  mkdir -p "$(dirname "$(e2e_store)")"
  local members=${LARGE_STORE_MEMBERS:-80000}
  jq -c --argjson n "$members" '.gameState.totalKeyPresses.KeyA = 1000 | .gameState.cells.KeyA.fromANewerVersion = [range($n) | {}]' \
    "$E2E_ROOT/tests/farm/data/new_game.json" >"$(e2e_store)"
  local size
  size=$(stat -c %s "$(e2e_store)")
  # Within the loader's limit of 256 KiB, which it is just under.
  [ "$size" -le 262144 ] || e2e_fail "the store is $size bytes, over the limit"
  local started=$EPOCHREALTIME
  e2e_start_growdeck first
  e2e_wait_window
  local shown=$EPOCHREALTIME
  e2e_focus_xterm 80x20+40+500
  type_a 20 10
  local pid
  pid=$(e2e_growdeck_pid)
  local peak
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  sleep 0.5
  kill -TERM "$pid"
  e2e_expect_clean_exit first "SIGTERM after typing at once"
  echo "store of $size bytes: window after $(awk -v a="$started" -v b="$shown" 'BEGIN { printf "%.2f", b - a }') s, peak memory $((peak / 1024)) MB"
  expect_saved_key_a 1020 "20 presses typed at once after the start, over 1000 stored"
  jq -e --argjson n "$members" '.gameState.cells.KeyA.fromANewerVersion | length == $n' "$(e2e_store)" >/dev/null ||
    e2e_fail "the newer version's member was not kept"
}

# A settings file that cannot be written is said in the window, and the program runs on and
# counts; a settings file that is a link is replaced, never written through.
scenario_settings_not_kept() {
  local folder="$XDG_CONFIG_HOME/com.quillmoss.growdeck"
  echo "not a folder" >"$folder"
  start_and_focus_elsewhere
  e2e_wait_for 30 grep -q 'settings file .* cannot be written' "$E2E_TMP/first.err" ||
    e2e_fail "no word of the settings that cannot be written: $(cat "$E2E_TMP/first.err")"
  type_a 10 5
  e2e_tray_item 2  # unpinned, which cannot be kept
  sleep 0.5
  e2e_screenshot e2e-settings-not-kept
  kill -TERM "$(e2e_growdeck_pid)"
  e2e_expect_clean_exit first "SIGTERM with settings that cannot be written"
  expect_saved_key_a 10 "settings that cannot be written"
  [ "$(cat "$folder")" = "not a folder" ] || e2e_fail "the file in the settings folder's place was changed"

  # The settings file a link to the user's notes: a change leaves the notes as they were.
  rm "$folder"
  mkdir -p "$folder"
  printf 'milk\nbread\n' >"$E2E_TMP/notes.txt"
  ln -s "$E2E_TMP/notes.txt" "$folder/growdeck.conf"
  e2e_start_growdeck second
  e2e_wait_window
  sleep 1
  e2e_tray_item 2
  e2e_wait_for 30 sh -c "[ ! -L '$folder/growdeck.conf' ]" || e2e_fail "the link was still there after a change"
  [ "$(cat "$E2E_TMP/notes.txt")" = "$(printf 'milk\nbread')" ] || e2e_fail "the notes were written: $(cat "$E2E_TMP/notes.txt")"
  grep -q '^pinned=false$' "$folder/growdeck.conf" || e2e_fail "the change is not in the new file: $(cat "$folder/growdeck.conf")"
  local modes
  modes="$(stat -c %a "$folder") $(stat -c %a "$folder/growdeck.conf")"
  echo "settings through a link: the notes kept, the new file and its folder are $modes"
  [ "$modes" = "700 600" ] || e2e_fail "the settings folder and file are $modes, not 700 600"
  kill -TERM "$(e2e_growdeck_pid second)"
  e2e_expect_clean_exit second "SIGTERM"
}

e2e_run_scenario "$scenario"
