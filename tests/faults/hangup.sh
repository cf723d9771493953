# A terminal that hangs up loses only console text: a run on a pseudo-terminal
# that gets SIGHUP, or whose terminal goes away, still writes its whole output.
source "$(dirname "$0")/lib.sh"
if ! command -v script >/dev/null || ! script -qec true /dev/null >/dev/null 2>&1; then
  echo "skipped: no pseudo-terminal here (script from util-linux), so hang-ups were not tried"
  exit 77
fi
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 5000000 >in.txt
"$BIN" EN NL in.txt normal.txt >/dev/null
expect_status 0 $? "normal run"

# hang_up HOW: runs on a terminal into a pipe that is read only after the
# hang-up, so that the run is blocked mid-output when it comes. HOW is
# "signal" (SIGHUP to the program) or "terminal" (the terminal's owner dies).
hang_up() {
  rm -f out.fifo pid go got.txt
  mkfifo out.fifo
  (
    until [ -e go ]; do sleep 0.02; done
    exec cat
  ) <out.fifo >got.txt &
  local reader=$!
  script -qec "echo \$\$ >pid.new && mv pid.new pid && exec '$BIN' EN NL in.txt out.fifo" /dev/null \
    </dev/null >tty.txt 2>&1 &
  local term=$!
  timeout 10 bash -c 'until [ -s pid ]; do sleep 0.02; done' || fail "$1: the run did not start"
  local pid
  pid=$(cat pid)
  sleep 0.3  # the pipe is full by now: the run waits in a write
  if [ "$1" = signal ]; then kill -HUP "$pid"; else kill -KILL "$term"; fi
  sleep 0.1
  touch go
  timeout 20 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.02; done" || fail "$1: the run did not end"
  wait "$reader"
  if [ "$1" = signal ]; then
    wait "$term"
    expect_status 0 $? "SIGHUP"
  fi
  { wait "$term"; } 2>/dev/null
  cmp -s got.txt normal.txt || fail "$1: the output differs from a normal run ($(stat -c %s got.txt) bytes)"
}
hang_up signal
hang_up terminal
finish
