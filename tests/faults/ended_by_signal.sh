# An output that held more than a run writes is written over from its start
# and cut where the writes end. A signal that ends the run part way, whether
# another process sends it or a fault of the run's own raises it, still ends
# it as that signal, and leaves none of the old bytes after the new ones: only
# the start of the translation.
source "$(dirname "$0")/lib.sh"
signals="TERM USR1 ABRT PROF RTMIN SYS"
# A sanitizer takes the faults that are its to report, and those alone.
ldd "$BIN" | grep -q 'lib[at]san' || signals="$signals SEGV BUS"
ulimit -c 0
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 2000000 >part.txt
"$BIN" EN NL part.txt want.txt >/dev/null
expect_status 0 $? "the whole translation"
holders=()
trap 'kill "${holders[@]}" 2>/dev/null; chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
for sig in $signals; do
  rm -f in.fifo
  mkfifo in.fifo
  # Old bytes the translation never holds, more of them than it has.
  head -c 5000000 /dev/zero | tr '\0' '#' >out.txt
  # Standard input that gives part of the text, then stays open and silent.
  { cat part.txt; exec sleep 1000; } >in.fifo 2>/dev/null &
  holders+=($!)
  "$BIN" EN NL - out.txt <in.fifo >console.txt &
  pid=$!
  # Once the run has written over the file's start, it waits for more input.
  tries=0
  until [ "$(head -c 1 out.txt)" != '#' ] || [ "$tries" -ge 500 ]; do
    tries=$((tries + 1))
    sleep 0.01
  done
  [ "$tries" -lt 500 ] || fail "$sig: nothing was written in 5 s"
  kill -"$sig" "$pid"
  wait_at_most 10 "$pid" "$sig"
  status=$?
  expect_status $((128 + $(kill -l "$sig"))) "$status" "$sig"
  size=$(stat -c %s out.txt)
  [ "$size" -gt 0 ] && [ "$size" -le "$(stat -c %s want.txt)" ] || fail "$sig: $size bytes left"
  grep -q '#' out.txt && fail "$sig: old bytes left after the new ones"
  cmp -s out.txt <(head -c "$size" want.txt) || fail "$sig: not the start of the translation"
done

# SIGALRM from another process ends the run as it would any process: the
# timer the run keeps for itself must not swallow it.
mkfifo alarm.fifo
{ printf 'The house.\r\n'; exec sleep 30; } >alarm.fifo &
holder=$!
"$BIN" -q EN NL - alarm_out.txt <alarm.fifo &
pid=$!
sleep 0.5
kill -ALRM "$pid"
wait_at_most 10 "$pid" "ALRM"
expect_status 142 $? "ALRM"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# An ending signal ignored when the run starts stays ignored: the run goes
# on through it and finishes.
rm -f usr1.fifo
mkfifo usr1.fifo
{ printf 'The house.\r\n'; exec sleep 1; } >usr1.fifo &
holder=$!
(trap '' USR1 && exec "$BIN" -q EN NL - usr1_out.txt <usr1.fifo) &
pid=$!
sleep 0.3
ignored=$(awk '/^SigIgn/ { print $2 }' "/proc/$pid/status")
[ $((0x$ignored >> ($(kill -l USR1) - 1) & 1)) = 1 ] || fail "USR1 ignored at start: no longer ignored ($ignored)"
kill -USR1 "$pid"
wait_at_most 10 "$pid" "USR1 ignored at start"
expect_status 0 $? "USR1 ignored at start"
wait "$holder" 2>/dev/null
[ "$(cat usr1_out.txt)" = "$(printf 'De huis.\r\n')" ] || fail "USR1 ignored at start: output [$(cat usr1_out.txt)]"

# SIGALRM ignored when the run starts is harmless, but it still cuts a
# blocked write short: the console and the output through slow pipes come
# out whole however often it comes.
yes 'The old man and the house.' | tr '\n' '\r' | head -c 200000 >crs.txt
mkdir want && cp dictiona.txt crs.txt want/ || exit 1
(cd want && exec "$BIN" EN NL crs.txt alarm_out.fifo >console.txt)  # the same name, a plain file
rm -f alarm_out.fifo alarm_console.fifo
mkfifo alarm_out.fifo alarm_console.fifo
{ sleep 0.3; cat; } <alarm_out.fifo >crs_got.txt &
out_reader=$!
{ sleep 0.3; cat; } <alarm_console.fifo >crs_console.txt &
console_reader=$!
(trap '' ALRM && exec "$BIN" EN NL crs.txt alarm_out.fifo) >alarm_console.fifo &
pid=$!
sleep 0.05
for _ in $(seq 200); do
  kill -ALRM "$pid" 2>/dev/null || break
  sleep 0.002
done
wait_at_most 20 "$pid" "ALRM ignored at start"
expect_status 0 $? "ALRM ignored at start"
wait "$out_reader" "$console_reader"
cmp -s crs_got.txt want/alarm_out.fifo || fail "ALRM ignored at start: the output differs"
cmp -s <(mask_time crs_console.txt) <(mask_time want/console.txt) || fail "ALRM ignored at start: the console differs"

# Writes that a stop and a continue cut short, many times over, write each
# byte once: the output through a slow pipe is the whole translation.
mkfifo slow.fifo
{ sleep 0.3; cat; } <slow.fifo >stopped.txt &
reader=$!
"$BIN" -q EN NL part.txt slow.fifo 2>/dev/null &
pid=$!
for _ in $(seq 100); do
  kill -STOP "$pid" 2>/dev/null || break
  kill -CONT "$pid" 2>/dev/null || break
  sleep 0.005
done
wait_at_most 20 "$pid" "stopped and continued"
expect_status 0 $? "stopped and continued"
wait "$reader"
cmp -s stopped.txt want.txt || fail "stopped and continued: the output differs"
finish
