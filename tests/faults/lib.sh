# Shared by the fault tests: a fresh folder, the sample files, and checks.
# Each test is run as: bash TEST.sh BINARY
set -u
export LC_ALL=C
BIN=$(realpath "$1")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FIXTURES=$HERE/../fixtures
WORK=$(mktemp -d)
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILED=0

fail() {
  echo "FAIL: $*"
  FAILED=1
}

# expect_status WANT GOT WHAT
expect_status() {
  [ "$2" = "$1" ] || fail "$3: status $2, expected $1"
}

# expect_tail FILE BYTES WHAT: FILE ends with exactly BYTES (printf format).
expect_tail() {
  local want
  want=$(printf "$2" | od -An -c)
  local got
  got=$(tail -c "$(printf "$2" | wc -c)" "$1" | od -An -c)
  [ "$got" = "$want" ] || fail "$3: console ends with [$got], expected [$want]"
}

# N bytes of text with words the sample dictionary knows, CR LF lines.
make_text() {
  yes 'The old man and the young girl live in a small house near the river.' | sed 's/$/\r/' | head -c "$1"
}

# mask_time FILE: FILE with its elapsed-time figure read as "*".
mask_time() {
  bash "$HERE/../mask_time.sh" "$1"
}

# wait_at_most SECONDS PID WHAT: the status of the background run PID. A run
# still going after SECONDS is killed and fails the test, so that a hang costs
# a minute and not the whole CTest timeout.
wait_at_most() {
  sleep "$1" &
  local dog=$! ended status
  wait -n -p ended "$2" "$dog"
  status=$?
  if [ "$ended" = "$dog" ]; then
    kill -KILL "$2"
    wait "$2" 2>/dev/null
    fail "$3: still running after $1 s"
    return 124
  fi
  # KILL, not TERM: a dog not yet become sleep is a copy of this shell,
  # which on TERM would run the test's EXIT trap and remove its folder.
  kill -KILL "$dog" 2>/dev/null
  wait "$dog" 2>/dev/null
  return "$status"
}

finish() {
  [ "$FAILED" = 0 ] && echo "all checks passed"
  exit "$FAILED"
}
