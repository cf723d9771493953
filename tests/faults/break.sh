# A keyboard break ends the run at once with ^C and status 255.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 5000000 >in.txt
# The output is a pipe that is opened for reading but never read: the run
# blocks on a write, as it would on a slow device, and is interrupted there.
mkfifo out.fifo
sleep 30 <out.fifo &
holder=$!
"$BIN" EN NL in.txt out.fifo >console.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
expect_status 255 $? "SIGINT"
kill "$holder" 2>/dev/null
expect_tail console.txt 'out.fifo^C\r\n' "SIGINT"
grep -q 'Time elapsed' console.txt && fail "SIGINT: a closing report was written"

# A pipe that nobody opens for reading holds the output's open; a break
# ends the wait.
mkfifo unread.fifo
"$BIN" EN NL in.txt unread.fifo >console.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
expect_status 255 $? "SIGINT during the open"
expect_tail console.txt 'unread.fifo^C\r\n' "SIGINT during the open"
[ -s unread.fifo ] && fail "SIGINT during the open: something was written"
finish
