#!/usr/bin/env bash
# `growdeck --export-stats` as a terminal user meets it, without any display: the saved farm's
# figures in CSV and JSON with the labels of the system's keyboard layout, read back by
# Python's csv and json modules; the store neither written nor locked; and every place the
# file cannot go said in one line, with nothing half-written left behind.
# Usage: export_command_program.sh <growdeck executable> <growdeck_perf_store executable>
set -uo pipefail
growdeck=$1
perf_store=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/checks.sh"

# A farm after two weeks of typing, saved as the program saves it.
data="$tmp/home/data/com.quillmoss.growdeck"
mkdir -p "$tmp/out"
XDG_DATA_HOME="$tmp/home/data" "$perf_store" played >/dev/null || check_fail "no played farm was saved"
cp "$data/store.json" "$tmp/store.before"

# Runs the program with the given arguments and no display, its keyboard layout German;
# standard output and error land in $tmp/stdout and $tmp/stderr, the status in $status.
export_stats() {
  (ulimit -c 0 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config" XKB_DEFAULT_LAYOUT=de \
    timeout 20 "$growdeck" "$@") >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
}

expect_written() {
  [ "$status" = 0 ] || check_fail "$*: status $status: $(cat "$tmp/stderr")"
  [ ! -s "$tmp/stderr" ] || check_fail "$*: wrote to standard error: $(cat "$tmp/stderr")"
}

export_stats --export-stats "$tmp/out/farm.csv"
expect_written "farm.csv"
export_stats --export-stats "$tmp/out/farm.json"
expect_written "farm.json"
python3 - "$tmp/out/farm.csv" "$tmp/out/farm.json" "$data/store.json" <<'PY' ||
import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
with open(sys.argv[2], encoding="utf-8") as f:
    doc = json.load(f)
with open(sys.argv[3], encoding="utf-8") as f:
    game = json.load(f)["gameState"]
section = lambda name: [r for r in rows if r["section"] == name]
number = lambda text: int(text) if text != "" else None
# The figures as the saved farm holds them, read here on their own.
assert section("total") == [{"section": "total", "id": "", "label": "",
                             "keyPresses": str(sum(game["totalKeyPresses"].values())),
                             "harvests": str(game["totalHarvested"]),
                             "goldenHarvests": str(sum(game["goldenHarvests"].values())),
                             "pestsRemoved": str(game["totalPestsRemoved"])}], section("total")
keys = section("key")
assert len(keys) == 60 and len({k["id"] for k in keys}) == 60, len(keys)
for key in keys:
    assert number(key["keyPresses"]) == game["totalKeyPresses"].get(key["id"], 0), key
    assert key["harvests"] == key["goldenHarvests"] == key["pestsRemoved"] == "", key
assert {k["id"] for k in keys} >= set(game["totalKeyPresses"]) - {"_gap_l", "_gap_r"}
# Labels of the German layout, as the board shows them there.
label = {k["id"]: k["label"] for k in keys}
assert (label["KeyY"], label["KeyZ"], label["SemiColon"], label["Minus"], label["Comma"], label["Escape"]) == \
       ("Z", "Y", "\u00d6", "\u00df", ",", "Esc"), label
assert [(d["id"], number(d["keyPresses"]), number(d["harvests"]), number(d["pestsRemoved"])) for d in section("day")] \
       == [(d["date"], d["keyPresses"], d["harvests"], d["pestsRemoved"]) for d in game["dailyStats"]]
crops = section("crop")
assert len(crops) == 100
for crop in crops:
    assert number(crop["harvests"]) == game["harvestsByCrop"].get(crop["id"], 0), crop
    assert number(crop["goldenHarvests"]) == game["goldenHarvests"].get(crop["id"], 0), crop
# The JSON holds the same figures.
assert doc["version"] == 1
assert doc["totals"] == {name: number(section("total")[0][name])
                         for name in ("keyPresses", "harvests", "goldenHarvests", "pestsRemoved")}
assert [(k["id"], k["label"], k["keyPresses"]) for k in doc["keys"]] == \
       [(k["id"], k["label"], number(k["keyPresses"])) for k in keys]
assert doc["days"] == game["dailyStats"]
assert [(c["id"], c["harvests"], c["goldenHarvests"]) for c in doc["crops"]] == \
       [(c["id"], number(c["harvests"]), number(c["goldenHarvests"])) for c in crops]
PY
  check_fail "the exported figures are not the saved farm's"

# Standard output: CSV unless asked for JSON, the same bytes as the files.
export_stats --export-stats -
expect_written "standard output"
cmp -s "$tmp/stdout" "$tmp/out/farm.csv" || check_fail "- wrote other bytes than farm.csv"
export_stats --export-stats - --export-format json
expect_written "standard output as JSON"
cmp -s "$tmp/stdout" "$tmp/out/farm.json" || check_fail "--export-format json wrote other bytes than farm.json"

cmp -s "$data/store.json" "$tmp/store.before" || check_fail "the store was changed"
[ "$(ls -A "$data")" = store.json ] || check_fail "the store's folder holds more than the store: $(ls -A "$data")"

# expect_refused <what> <text the line must hold>: status 1, one line on standard error.
expect_refused() {
  [ "$status" = 1 ] || check_fail "$1: status $status"
  [ "$(wc -l <"$tmp/stderr")" = 1 ] || check_fail "$1: not one line on standard error: $(cat "$tmp/stderr")"
  grep -qF -- "$2" "$tmp/stderr" || check_fail "$1: does not say '$2': $(cat "$tmp/stderr")"
}

mkdir "$tmp/out/folder.csv"
echo "yesterday's export" >"$tmp/out/old.json"
echo "a file" >"$tmp/out/plain"
export_stats --export-stats "$tmp/out/folder.csv"
expect_refused "a folder" "could not write $tmp/out/folder.csv: it is a folder"
export_stats --export-stats "$tmp/out/missing/farm.csv"
expect_refused "a missing folder" "could not write $tmp/out/missing/farm.csv: No such file or directory"
export_stats --export-stats "$tmp/out/plain/farm.csv"
expect_refused "a file where a folder should be" "Not a directory"
# Nothing can be made in /proc, not even by root.
export_stats --export-stats /proc/growdeck-farm.csv
expect_refused "an unwritable place" "could not write /proc/growdeck-farm.csv"
export_stats --export-stats "$tmp/out/farm.txt"
expect_refused "a name of no known format" "should end in .csv or .json"
# A disk that fills up mid-write, made by a file size limit of 4 KiB: the earlier file stays.
(trap '' XFSZ && ulimit -f 4 && export_stats --export-stats "$tmp/out/old.json" && echo "$status" >"$tmp/status")
status=$(cat "$tmp/status")
expect_refused "a full disk" "could not write $tmp/out/old.json: File too large"
[ "$(cat "$tmp/out/old.json")" = "yesterday's export" ] || check_fail "a full disk changed the earlier export"
# Standard output on a full disk.
(ulimit -c 0 && exec env -u DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" "$growdeck" --export-stats - \
  >/dev/full 2>"$tmp/stderr")
status=$?
expect_refused "standard output on a full disk" "could not write to standard output: No space left on device"
[ "$(ls -A "$tmp/out" | sort | tr '\n' ' ')" = "farm.csv farm.json folder.csv old.json plain " ] ||
  check_fail "a refused export left something behind: $(ls -A "$tmp/out")"

# A store that is not a game is said, and left where it is for the running program to judge.
echo '{"gameState": ' >"$data/store.json"
export_stats --export-stats "$tmp/out/again.csv"
expect_refused "a damaged store" "$data/store.json could not be read"
[ "$(cat "$data/store.json")" = '{"gameState": ' ] || check_fail "the damaged store was changed"
[ "$(ls -A "$data")" = store.json ] || check_fail "the damaged store was moved: $(ls -A "$data")"
[ ! -e "$tmp/out/again.csv" ] || check_fail "a damaged store gave an export"

# No saved farm yet: the figures of a new one.
rm "$data/store.json"
export_stats --export-stats -
expect_written "no store"
[ "$(sed -n 2p "$tmp/stdout" | tr -d '\r')" = "total,,,0,0,0,0" ] || check_fail "no store: $(head -n3 "$tmp/stdout")"
[ ! -e "$data/store.json" ] || check_fail "the export made a store"

check_done "--export-stats without a display: figures, labels, formats and refusals"
