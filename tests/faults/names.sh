# File names reach the console with their control bytes shown as '?', so
# that a name cannot send escapes to the terminal; the files themselves are
# the ones of those names.
source "$(dirname "$0")/lib.sh"
dict=$'dict\e[31m.txt'
in=$'in\e]0;owned\a\e[2J\n.txt'
out=$'out\x7f\x01\x1f.txt'
cp "$FIXTURES/dictiona.txt" "$dict"
printf 'The house.\r\n' >"$in"
words=$(grep -c . "$dict")

"$BIN" -d "$dict" EN NL "$in" "$out" >console.txt
expect_status 0 $? "names with control bytes"
printf 'Lexivert V1.1\r\n\nLoading Dictionary dict?[31m.txt ...\r\nNumber of words: %s\r\nLang Src: EN\0 Dest: NL\0\r\nInput File: in?]0;owned??[2J?.txt\r\nFile Size: 12\r\nOutput: out???.txt\r\nTime elapsed: * sec\r\nLines processed: 1, Words: 2 found: 2\r\nTranslated %%100.0\r\n' \
  "$(mask_time console.txt | grep -a 'Number of words' | tr -dc 0-9)" >want.txt
cmp -s <(mask_time console.txt) want.txt || fail "names with control bytes: console [$(od -An -c console.txt | head -n 8)]"
[ "$(cat "$out")" = $'De huis.\r' ] || fail "names with control bytes: the output is not in the file of that name"

# A missing input names itself in its explanation; a failed write names the output.
rm "$in"
"$BIN" -d "$dict" EN NL "$in" "$out" >console.txt
expect_status 1 $? "missing input with control bytes"
expect_tail console.txt 'Input File: in?]0;owned??[2J?.txt\r\nError opening Input file !\r\nFile not found (exist) ! in?]0;owned??[2J?.txt' "missing input"
printf 'The house.\r\n' >"$in"
(ulimit -f 0 && exec "$BIN" -d "$dict" EN NL "$in" "$out") | cat >console.txt  # the console under no limit
expect_status 101 "${PIPESTATUS[0]}" "failed write with control bytes"
expect_tail console.txt 'Runtime error 101 at write of out???.txt (File too large).\r\n' "failed write"
grep -aq $'[\e\a\x7f\x01\x1f]' console.txt && fail "failed write: a control byte of a name reached the console"

# On a terminal: no escape or bell byte at all (NO_COLOR: the banner has none either).
if ! command -v script >/dev/null || ! script -qec true /dev/null >/dev/null 2>&1; then
  echo "skipped: no pseudo-terminal here (script from util-linux), so the terminal was not tried"
  finish
fi
name=$'x\e]0;owned\a\e[2J'
printf 'The house.\r\n' >"$name"
cp "$dict" dictiona.txt
NO_COLOR=1 script -qec "'$BIN' EN NL '$name' out.txt; '$BIN' EN NL '$name.missing' out.txt" /dev/null </dev/null >tty.txt
grep -aq $'[\e\a]' tty.txt && fail "terminal: an escape or bell byte was written"
grep -aq 'Input File: x?]0;owned??\[2J' tty.txt || fail "terminal: the input's name is not shown"
grep -aq 'File not found (exist) ! x?]0;owned??\[2J.missing' tty.txt || fail "terminal: the missing input is not named"

# The messages on standard error show names the same way.
name=$'in\e[2J.txt'
printf 'The house.\n' >"$name"
cp "$FIXTURES/dictiona.txt" dictiona.txt
"$BIN" -q EN NL "$name" out.txt 2>err.txt
grep -q 'in?\[2J.txt has line ends without CR' err.txt || fail "LF hint: the input is not named"
"$BIN" -q --unknown=$'missing/\e[2Ju.txt' EN NL "$name" out.txt 2>err.txt
"$BIN" --eol=$'\e[2J' EN NL "$name" out.txt 2>>err.txt
grep -aq $'\e' err.txt && fail "standard error: an escape byte of a name or an argument was written"
finish
