#!/usr/bin/env bash
# End-to-end check of the export while the program runs: keys typed into another window, then
# "Export…" from the tray menu through the file dialog, the Farm Stats panel's button, and
# `growdeck --export-stats` beside the running copy, read back with Python's csv and json
# modules. The running copy is stopped while the command line exports, so that any change to
# the store in that time could only be the export's.
# Usage: export_e2e.sh <growdeck executable> <folder for screenshots>
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
e2e_init "$1" "$2"

TRAY_STATS=5
TRAY_EXPORT=8

# Waits until the autosave has put at least $2 presses of key $1 in the store.
wait_saved() {
  e2e_wait_for 150 jq -e --arg key "$1" --argjson n "$2" '.gameState.totalKeyPresses[$key] >= $n' "$(e2e_store)" ||
    e2e_fail "the store never held $2 presses of $1: $(jq -c .gameState.totalKeyPresses "$(e2e_store)" 2>&1)"
}

# What the store's folder holds, and the store's inode, time and bytes.
store_state() {
  local store
  store=$(e2e_store)
  ls -A "$(dirname "$store")"
  stat -c '%i %Y %y %s' "$store"
  sha256sum <"$store"
}

# Checks an export against the saved farm $3 and the labels the keys must carry ($4, as
# "KeyId=label ..."): $1 the CSV, $2 the JSON (either may be "-" for none).
check_export() {
  python3 - "$@" <<'PY' || e2e_fail "the export of $1 $2 does not hold the saved farm's figures"
import csv, json, sys
csv_file, json_file, store, labels = sys.argv[1:5]
with open(store, encoding="utf-8") as f:
    game = json.load(f)["gameState"]
presses = game["totalKeyPresses"]
want = {"keyPresses": sum(presses.values()), "harvests": game["totalHarvested"],
        "goldenHarvests": sum(game["goldenHarvests"].values()), "pestsRemoved": game["totalPestsRemoved"]}
expected_labels = dict(item.split("=", 1) for item in labels.split())
# What was typed: "aaab,,c" and more.
for key, least in (("KeyA", 3), ("KeyB", 1), ("Comma", 2), ("KeyC", 1)):
    assert presses.get(key, 0) >= least, (key, presses)
def check(keys, days, crops, totals):
    assert totals == want, (totals, want)
    assert len(keys) == 60, len(keys)
    for key in keys:
        assert key["keyPresses"] == presses.get(key["id"], 0), key
    shown = {key["id"]: key["label"] for key in keys}
    for key, label in expected_labels.items():
        assert shown[key] == label, (key, shown[key], label)
    assert days == [(d["date"], d["keyPresses"], d["harvests"], d["pestsRemoved"]) for d in game["dailyStats"]], days
    assert len(crops) == 100 and all(c[1] == game["harvestsByCrop"].get(c[0], 0) for c in crops), crops
if csv_file != "-":
    with open(csv_file, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    number = lambda row, name: int(row[name]) if row[name] != "" else None
    [total] = [r for r in rows if r["section"] == "total"]
    check([{"id": r["id"], "label": r["label"], "keyPresses": number(r, "keyPresses")}
           for r in rows if r["section"] == "key"],
          [(r["id"], number(r, "keyPresses"), number(r, "harvests"), number(r, "pestsRemoved"))
           for r in rows if r["section"] == "day"],
          [(r["id"], number(r, "harvests"), number(r, "goldenHarvests")) for r in rows if r["section"] == "crop"],
          {name: number(total, name) for name in want})
    print(f"{csv_file}: {len(rows)} rows, KeyA {presses['KeyA']}, labels {expected_labels}")
if json_file != "-":
    with open(json_file, encoding="utf-8") as f:
        doc = json.load(f)
    assert doc["version"] == 1, doc["version"]
    check(doc["keys"], [(d["date"], d["keyPresses"], d["harvests"], d["pestsRemoved"]) for d in doc["days"]],
          [(c["id"], c["harvests"], c["goldenHarvests"]) for c in doc["crops"]], doc["totals"])
    print(f"{json_file}: version {doc['version']}, totals {doc['totals']}")
PY
}

scenario_while_running() {
  e2e_start_growdeck first
  e2e_wait_window
  e2e_focus_xterm 40x8+20+660
  sleep 1.5
  xdotool type --delay 60 'aaab,,c'
  wait_saved KeyC 1

  # "Export…" in the menu: Qt's file dialog, the name typed as a user would.
  e2e_tray_item "$TRAY_EXPORT"
  e2e_wait_for 50 xdotool search --onlyvisible --name '^Export Farm Stats$' || e2e_fail "\"Export…\" opened no dialog"
  local dialog
  dialog=$(xdotool search --onlyvisible --name '^Export Farm Stats$' | head -n1)
  xdotool windowactivate --sync "$dialog"
  sleep 0.5
  e2e_screenshot e2e-export-dialog
  xdotool key --delay 40 ctrl+a
  xdotool type --delay 30 "$E2E_TMP/menu.csv"
  xdotool key Return
  e2e_wait_for 50 test -s "$E2E_TMP/menu.csv" || e2e_fail "the dialog wrote no menu.csv"
  # The typing into the dialog is counted too, and the figures are those of the moment the name
  # was confirmed, which no saved store holds: the file is checked for what was typed before.
  python3 -c '
import csv, sys
rows = {(r["section"], r["id"]): r for r in csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8"))}
assert int(rows[("key", "KeyA")]["keyPresses"]) >= 3 and rows[("key", "KeyA")]["label"] == "A", rows[("key", "KeyA")]
assert int(rows[("key", "Comma")]["keyPresses"]) >= 2, rows[("key", "Comma")]
' "$E2E_TMP/menu.csv" || e2e_fail "menu.csv does not hold what was typed"

  # The panel's "Export…" sits beside its close button.
  e2e_tray_item "$TRAY_STATS"
  sleep 0.7
  e2e_screenshot e2e-export-panel
  e2e_tray_item "$TRAY_STATS"

  # A German layout on the X server: the export shows the keys as the board now labels them.
  setxkbmap de
  sleep 0.5
  local pid before after
  pid=$(e2e_growdeck_pid first)
  kill -STOP "$pid"
  before=$(store_state)
  "$GROWDECK" --export-stats "$E2E_TMP/farm.csv" 2>"$E2E_TMP/export.err" || e2e_fail "--export-stats farm.csv failed: $(cat "$E2E_TMP/export.err")"
  "$GROWDECK" --export-stats "$E2E_TMP/farm.json" 2>>"$E2E_TMP/export.err" || e2e_fail "--export-stats farm.json failed: $(cat "$E2E_TMP/export.err")"
  "$GROWDECK" --export-stats - --export-format json >"$E2E_TMP/stdout.json" 2>>"$E2E_TMP/export.err" ||
    e2e_fail "--export-stats - failed: $(cat "$E2E_TMP/export.err")"
  after=$(store_state)
  cp "$(e2e_store)" "$E2E_TMP/store-at-export.json"
  kill -CONT "$pid"
  [ "$before" = "$after" ] || e2e_fail "the export changed the store or its folder: $before / $after"
  [ ! -s "$E2E_TMP/export.err" ] || e2e_fail "the export wrote to standard error: $(cat "$E2E_TMP/export.err")"
  echo "store folder before and after the export: $(echo "$before" | tr '\n' ' ')"
  check_export "$E2E_TMP/farm.csv" "$E2E_TMP/farm.json" "$E2E_TMP/store-at-export.json" \
    "KeyA=A KeyY=Z KeyZ=Y SemiColon=Ö Minus=ß Comma=,"
  cmp -s "$E2E_TMP/stdout.json" "$E2E_TMP/farm.json" || e2e_fail "standard output differs from farm.json"
  cp "$E2E_TMP/farm.csv" "$E2E_OUT/e2e-export.csv"
  cp "$E2E_TMP/farm.json" "$E2E_OUT/e2e-export.json"
  setxkbmap us

  # The running copy goes on counting and saving.
  xdotool type --delay 60 'aaaa'
  wait_saved KeyA 7
  e2e_tray_item quit
  e2e_expect_clean_exit first "\"Quit\""
}

e2e_run_scenario while_running
