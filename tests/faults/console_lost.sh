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
finish
