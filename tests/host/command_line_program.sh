#!/usr/bin/env bash
# The program's command line as a terminal user meets it, without any display: --help and
# --version answer on standard output, an unknown option is one line on standard error with
# status 2, and a start without a usable display says so in one line and ends without a signal.
# Usage: command_line_program.sh <growdeck executable> <version from project()>
set -uo pipefail
growdeck=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/checks.sh"

# Runs the program in a fresh home with the given environment settings (NAME=VALUE ...) and
# arguments after "--"; its output lands in $tmp/out and $tmp/err, its status in $status.
run() {
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  mkdir -p "$tmp/home" "$tmp/runtime"
  chmod 0700 "$tmp/runtime"
  (cd "$tmp" && ulimit -c 0 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    -u DBUS_SESSION_BUS_ADDRESS HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config" \
    XDG_RUNTIME_DIR="$tmp/runtime" "${settings[@]}" timeout 20 "$growdeck" "$@") >"$tmp/out" 2>"$tmp/err"
  status=$?
}

lines() { if [ -s "$1" ]; then wc -l <"$1"; else echo 0; fi; }

for option in --help -h; do
  run -- "$option"
  [ "$status" = 0 ] || check_fail "$option: status $status"
  head -n1 "$tmp/out" | grep -qx 'Usage: growdeck \[OPTION\]\.\.\.' || check_fail "$option: no usage line: $(head -n3 "$tmp/out")"
  grep -q -- '--version' "$tmp/out" || check_fail "$option: --version is not listed"
  [ ! -s "$tmp/err" ] || check_fail "$option wrote to standard error: $(cat "$tmp/err")"
done

run -- --version
[ "$status" = 0 ] || check_fail "--version: status $status"
[ "$(cat "$tmp/out")" = "growdeck $version" ] || check_fail "--version printed '$(cat "$tmp/out")', not 'growdeck $version'"
[ ! -s "$tmp/err" ] || check_fail "--version wrote to standard error: $(cat "$tmp/err")"

for arguments in "--frobnicate" "-q" "stray" "--help=please"; do
  # shellcheck disable=SC2086
  run -- $arguments
  [ "$status" = 2 ] || check_fail "$arguments: status $status, not 2"
  [ "$(lines "$tmp/err")" = 1 ] || check_fail "$arguments: not one line on standard error: $(cat "$tmp/err")"
  grep -qF -- "'${arguments%%=*}" "$tmp/err" || check_fail "$arguments: the error does not name it: $(cat "$tmp/err")"
  grep -qF -- "--help" "$tmp/err" || check_fail "$arguments: the error does not point to --help: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || check_fail "$arguments wrote to standard output: $(cat "$tmp/out")"
done

# A display number nobody serves: no socket of that name in the X socket folder.
unused=99
while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do unused=$((unused + 1)); done
no_session='^growdeck: Growdeck needs a graphical session \(X11 or Wayland\) and found none'
check_no_session() {
  local what=$1 detail=$2
  # 128 and above is a signal (an abort is 134): the program must end on its own.
  { [ "$status" -ge 1 ] && [ "$status" -lt 124 ]; } || check_fail "$what: status $status"
  [ "$(lines "$tmp/err")" = 1 ] || check_fail "$what: not one line on standard error: $(cat "$tmp/err")"
  grep -Eq "$no_session" "$tmp/err" || check_fail "$what: $(cat "$tmp/err")"
  grep -qF -- "$detail" "$tmp/err" || check_fail "$what: does not say '$detail': $(cat "$tmp/err")"
  [ ! -e "$tmp/home/data/com.quillmoss.growdeck/store.json" ] || check_fail "$what: a store was written"
  ls "$tmp"/core* >/dev/null 2>&1 && check_fail "$what: left a core file"
}
run -- ; check_no_session "no display" "neither DISPLAY nor WAYLAND_DISPLAY is set"
run DISPLAY=":$unused" -- ; check_no_session "DISPLAY=:$unused" "the X display ':$unused' cannot be opened"
run WAYLAND_DISPLAY="growdeck-test-none" -- ; check_no_session "Wayland without XWayland" "'growdeck-test-none' offers no X display"

check_done "--help, --version, unknown options and no display"
