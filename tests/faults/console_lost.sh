# When the console goes away, only console text is lost.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 1000000 >in.txt
"$BIN" EN NL in.txt normal.txt >/dev/null
expect_status 0 $? "normal run"

"$BIN" EN NL in.txt closed.txt >&-
expect_status 0 $? "standard output closed"
cmp -s normal.txt closed.txt || fail "standard output closed: the output differs"

# The reader exits after one byte; later console writes meet a broken pipe.
set -o pipefail
"$BIN" EN NL in.txt piped.txt | head -c1 >/dev/null
status=${PIPESTATUS[0]}
expect_status 0 "$status" "standard output a broken pipe"
cmp -s normal.txt piped.txt || fail "broken pipe: the output differs"

# The reader has gone before the first console write: the run starts as a
# shell starts it, so only its own ignoring of SIGPIPE keeps it alive. Many
# lone CRs make many console lines to lose.
yes 'The old man and the young girl live in a small house.' | tr '\n' '\r' | head -c 1000000 >crs.txt
"$BIN" EN NL crs.txt crs_normal.txt >/dev/null
expect_status 0 $? "lone CRs, normal run"
mkfifo gone.fifo
(exec 4<gone.fifo) &
exec 3>gone.fifo
wait $!
"$BIN" EN NL crs.txt crs_gone.txt >&3
expect_status 0 $? "console reader gone before the first write"
exec 3>&-
cmp -s crs_normal.txt crs_gone.txt || fail "console reader gone: the output differs"
finish
