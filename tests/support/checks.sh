# For test scripts that check many things and report every failure, not only the first:
# check_fail says one and counts it, check_done ends the script with the verdict. Sourced.
check_failures=0
check_fail() {
  echo "FAIL: $*" >&2
  check_failures=$((check_failures + 1))
}
# check_done <what passed>: status 1 after any failure, else prints "PASS: <what passed>".
check_done() {
  [ "$check_failures" = 0 ] || exit 1
  echo "PASS: $*"
}
