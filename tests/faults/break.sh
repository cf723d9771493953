# A keyboard break ends the run at once with ^C and status 255.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 5000000 >in.txt

# break_run OUTPUT WHAT: translates in.txt into OUTPUT in the background, sends
# SIGINT a second later, and checks the status and the console's end.
break_run() {
  "$BIN" EN NL in.txt "$1" >console.txt &
  local pid=$!
  sleep 1
  kill -INT "$pid"
  wait_at_most 60 "$pid" "$2"
  expect_status 255 $? "$2"
  expect_tail console.txt "$1^C\\r\\n" "$2"
  grep -q 'Time elapsed' console.txt && fail "$2: a closing report was written"
}

# The output is a pipe that is opened for reading but never read: the run
# blocks on a write, as it would on a slow device, and is interrupted there.
mkfifo out.fifo
sleep 30 <out.fifo &
holder=$!
break_run out.fifo "SIGINT"
kill "$holder" 2>/dev/null

# A pipe that nobody opens for reading holds the output's open; a break
# ends the wait.
mkfifo unread.fifo
break_run unread.fifo "SIGINT during the open"
finish
