# Ctrl-C in a shell loop over three runs of the option form ends the loop at
# the first run: the run cuts its output and then dies by SIGINT itself, so
# that the shell, which took the same SIGINT, stops too. The positional form
# still ends with status 255, and the loop goes on, as it always did.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
# Standard input that never ends: a FIFO whose writer never writes.
mkfifo stdin.fifo
sleep 1000 >stdin.fifo &
writer=$!
trap 'kill "$writer" 2>/dev/null; rm -rf "$WORK"' EXIT
# Job control: the loop's shell gets a process group of its own, as a
# terminal's foreground job has, and SIGINT is not ignored in it.
set -m

# loop_break WHAT ARGS...: a bash loop of three runs with ARGS, each reading
# the FIFO; Ctrl-C (SIGINT to the loop's process group) once the first is up.
# Gives the loop shell's status; log.txt holds a line for each run that ended.
loop_break() {
  local what=$1
  shift
  rm -f log.txt
  bash -c 'for n in 1 2 3; do "$@" <stdin.fifo >out$n.txt; echo "$n $?" >>log.txt; done' loop "$BIN" "$@" &
  local group=$!
  # The first run is up once it catches SIGINT (bit 2 of SigCgt).
  local tries=0 pid=
  until [ -n "$pid" ] && [ $((0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0) & 2)) != 0 ]; do
    pid=$(pgrep -g "$group" -x lexivert | head -1)
    tries=$((tries + 1))
    [ "$tries" -lt 500 ] || break
    sleep 0.01
  done
  kill -INT -- "-$group"
  sleep 0.5
  # Whatever still runs of the loop is stopped here, for the next one.
  kill -INT -- "-$group" 2>/dev/null
  sleep 0.2
  kill -KILL -- "-$group" 2>/dev/null
  wait "$group"
}

loop_break "option form" -q -t nl
status=$?
# bash ends by the same signal: 128 + 2.
expect_status 130 "$status" "the loop's shell, option form"
[ -s log.txt ] && fail "option form: the loop went on after the break: $(cat log.txt)"
[ -e out1.txt ] || fail "option form: no output made"
[ -e out2.txt ] && fail "option form: a second run was started"

loop_break "positional form" -q EN NL - -
[ "$(head -1 log.txt 2>/dev/null)" = "1 255" ] || fail "positional form: the first run ended as [$(cat log.txt 2>/dev/null)], expected status 255"
[ -e out2.txt ] || fail "positional form: the loop went on to its second run, as it always did"
finish
