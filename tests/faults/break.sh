# A keyboard break ends the run at once with ^C and status 255, whatever call
# it is blocked in: a write to an output or a console that nobody reads, the
# open of a pipe nobody opens, a read of a pipe nobody writes. Each run gets
# its SIGINT at a random moment once it is up, and must end within 100 ms at
# the median; a run still going 3 s after it has hung (a machine busy with
# other tests may hold up a few runs for longer than 100 ms, not most).
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 5000000 >in.txt
# Many lone CRs: many console lines, more than a pipe holds.
yes 'The old man and the young girl live in a small house.' | tr '\n' '\r' | head -c 5000000 >crs.txt
holders=()
trap 'kill "${holders[@]}" 2>/dev/null; chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT

# A pipe opened for reading but never read: writes to it block.
mkfifo out.fifo console.fifo
sleep 1000 <out.fifo &
holders+=($!)
sleep 1000 <console.fifo &
holders+=($!)
# A pipe that nobody opens for reading: opening it to write blocks.
mkfifo unread.fifo
# A dictionary, and a standard input, that are pipes whose writer never
# writes: reading them blocks, standard input on the thread that reads ahead.
mkfifo dict.fifo stdin.fifo
sleep 1000 >dict.fifo &
holders+=($!)
sleep 1000 >stdin.fifo &
holders+=($!)

# Milliseconds from each SIGINT to the end of its run.
latencies=()
# break_run WHAT CONSOLE ARGS...: runs with ARGS, standard input from STDIN
# (default /dev/null), its console into CONSOLE,
# sends SIGINT at a random moment after it has set up its handler, and
# checks that it ends quickly with status 255 (and ^C, when the console is a file).
break_run() {
  local what=$1 console=$2
  shift 2
  "$BIN" "$@" <"${STDIN:-/dev/null}" >"$console" &
  local pid=$!
  # Up once SIGINT is caught (bit 2 of SigCgt).
  local tries=0
  until [ $((0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0) & 2)) != 0 ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 500 ] || break
    sleep 0.01
  done
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  local start=$EPOCHREALTIME status
  kill -INT "$pid"
  wait_at_most 3 "$pid" "$what, after SIGINT"
  status=$?
  latencies+=($(((${EPOCHREALTIME/./} - ${start/./}) / 1000)))
  expect_status 255 "$status" "$what"
  if [ "$console" = console.txt ]; then
    expect_tail console.txt '^C\r\n' "$what"
    grep -aq 'Time elapsed' console.txt && fail "$what: a closing report was written"
  fi
}

for round in $(seq 6); do
  break_run "blocked writing the output, round $round" console.txt EN NL in.txt out.fifo
  break_run "blocked writing the console, round $round" console.fifo EN NL crs.txt out.txt
  break_run "blocked opening the output, round $round" console.txt EN NL in.txt unread.fifo
  break_run "blocked opening the list, round $round" console.txt --unknown=unread.fifo EN NL in.txt out.txt
  break_run "blocked reading the dictionary, round $round" console.txt -d dict.fifo EN NL in.txt out.txt
  STDIN=stdin.fifo break_run "blocked reading standard input, round $round" console.txt EN NL - out.txt
done
# --check blocked writing its findings: the break's status, not a write error.
for row in $(seq 3000); do printf 'x/y/z %-10s%-16s%s\r\n' "$row" "$row" "$row"; done >bad.txt
break_run "--check blocked writing its findings" console.fifo --check -d bad.txt
# The output's open that a break cut short says so after the output's name.
break_run "blocked opening the output" console.txt EN NL in.txt unread.fifo
expect_tail console.txt 'unread.fifo^C\r\n' "blocked opening the output"
# So does the list's, a FIFO nobody reads: the break, not a failed list.
break_run "blocked opening the list" console.txt --unknown=unread.fifo EN NL in.txt out.txt
expect_tail console.txt 'Output: out.txt^C\r\n' "blocked opening the list"
# The promise is 100 ms; a loaded machine may hold up a few runs, not most.
median=$(printf '%s\n' "${latencies[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
slowest=$(printf '%s\n' "${latencies[@]}" | sort -n | tail -n 1)
echo "break to exit: median $median ms, slowest $slowest ms, over ${#latencies[@]} runs"
[ "$median" -lt 100 ] || fail "a break took $median ms to end the run, at the median"
finish
