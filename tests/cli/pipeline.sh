# Lexivert in a pipeline: "-" for standard input and output, pipes and FIFOs,
# the report on standard error, a reader that goes away, same-file refusals.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
printf 'The house.\r\nHello world\r\n' >in.txt
cp in.txt in.orig
cp dictiona.txt dict.orig
translated='De huis.\r\nHallo wereld\r\n'
head='Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\nNumber of words: 9\r\nLang Src: EN\0 Dest: NL\0\r\n'
report='\r\nTime elapsed: * sec\r\nLines processed: 2, Words: 4 found: 4\r\nTranslated %%100.0\r\n'
from_pipe="${head}Input File: -\r\nFile Size: unknown\r\nOutput: -"

# Translating: the pipe's two ends and the ways of naming them.
cat in.txt | "$BIN" EN NL - - >out.txt 2>err.txt
check "a pipe to standard output" "${PIPESTATUS[1]}" 0 "$translated" "$from_pipe$report"
cat in.txt | "$BIN" -f en -t nl -o - - >out.txt 2>err.txt
check "-o -" "${PIPESTATUS[1]}" 0 "$translated" \
  'Dictionary: dictiona.txt (9 rows)\nLanguages: EN to NL\nInput: standard input\nOutput: standard output\nLine ends: CR LF (the input'"'"'s first line end)\nTime elapsed: * sec\nLines: 2, words: 4, found: 4 (100.0%%)\n'
cat in.txt | "$BIN" -q -t nl - - >out.txt 2>err.txt
check "quiet, option form" "${PIPESTATUS[1]}" 0 "$translated" ""
"$BIN" EN NL - - <in.txt >out.txt 2>err.txt
check "a redirected file" $? 0 "$translated" "${head}Input File: -\r\nFile Size: 25\r\nOutput: -$report"
cat in.txt | "$BIN" EN NL - piped.txt >out.txt 2>err.txt
check "a pipe to a named output" "${PIPESTATUS[1]}" 0 "${head}Input File: -\r\nFile Size: unknown\r\nOutput: piped.txt$report" ""
same piped.txt "$translated" "a pipe to a named output"
"$BIN" EN NL - - </dev/null >out.txt 2>err.txt
check "a device" $? 0 "" \
  "$from_pipe\r\nTime elapsed: * sec\r\nLines processed: 0, Words: 0 found: 0\r\nTranslated %%0.0\r\n"

# FIFOs: on standard input and as a named output; a named input must be a regular file.
mkfifo in.fifo out.fifo
cat in.txt >in.fifo &
timeout 20 "$BIN" -q -t nl - - <in.fifo >out.txt 2>err.txt
check "a FIFO on standard input" $? 0 "$translated" ""
cat out.fifo >fifo.txt &
reader=$!
timeout 20 "$BIN" -q -t nl in.txt out.fifo >out.txt 2>err.txt
check "a FIFO as the output" $? 0 "" ""
wait "$reader"
same fifo.txt "$translated" "a FIFO as the output"
timeout 20 "$BIN" -q -t nl in.fifo x.txt >out.txt 2>err.txt
check "a FIFO as the input" $? 1 "" 'lexivert: in.fifo: not a regular file (give it on standard input)\n'
timeout 20 "$BIN" -q EN NL in.fifo x.txt >out.txt 2>err.txt
check "a FIFO as the input, positional form" $? 1 'Error opening Input file !\r\nAccess denied\r\n' ""
timeout 20 "$BIN" -t nl - - <. >out.txt 2>err.txt
check "a folder on standard input" $? 1 "" 'Dictionary: dictiona.txt (9 rows)\nLanguages: EN to NL\nlexivert: standard input: Is a directory\n'
timeout 20 "$BIN" EN NL - - <. >out.txt 2>err.txt
check "a folder on standard input, positional form" $? 1 "" "${head}Input File: -\r\nError opening Input file !\r\nAccess denied"

# Standard output is never emptied: ">>" adds, "1<>" writes over the start.
printf 'old\r\n' >added.txt
"$BIN" -q -t nl - - <in.txt >>added.txt
same added.txt "old\r\n$translated" ">> adds to the file"
printf 'a text that is longer than the translation\r\n' >over.txt
"$BIN" -q -t nl in.txt - 1<>over.txt
same over.txt "${translated}an the translation\r\n" "1<> writes over the start"

# Standard output that is the input or the dictionary is refused, both kept.
"$BIN" EN NL - - <in.txt >>in.txt 2>err.txt
expect_status 2 $? "standard output is standard input"
expect_tail err.txt 'Output: -Abort: Input and output are the same file !\r\n' "standard output is standard input"
"$BIN" EN NL in.txt - 1<>in.txt 2>err.txt
expect_status 2 $? "standard output is the input"
expect_tail err.txt 'Output: -Abort: Input and output are the same file !\r\n' "standard output is the input"
"$BIN" -q EN NL - - <in.txt >>dictiona.txt 2>err.txt
expect_status 2 $? "standard output is the dictionary"
same err.txt 'Abort: Output would overwrite the dictionary !\r\n' "standard output is the dictionary"
"$BIN" -q EN NL - in.txt <in.txt >out.txt
expect_status 2 $? "the output is standard input's file"
same out.txt 'Abort: Input and output are the same file !\r\n' "the output is standard input's file"
cmp -s in.txt in.orig || fail "same file: the input changed"
cmp -s dictiona.txt dict.orig || fail "same file: the dictionary changed"

# Many pieces through a pipe, with helper threads, as by name.
make_text 3000000 >big.txt
"$BIN" EN NL big.txt named.txt >named.console
cat big.txt | "$BIN" EN NL - - >piped.txt 2>piped.console
expect_status 0 "${PIPESTATUS[1]}" "a large pipe"
cmp -s named.txt piped.txt || fail "a large pipe: the output differs from the named file's"
[ "$(grep -a '^Lines' named.console)" = "$(grep -a '^Lines' piped.console)" ] || fail "a large pipe: other counts"
grep -aq '^File Size: unknown' piped.console || fail "a large pipe: the size is not unknown"

# A reader that goes away: status 101 and its message, no hang, even with an
# input that never ends.
timeout 20 "$BIN" -q EN NL big.txt - 2>err.txt | head -c 10 >/dev/null
expect_status 101 "${PIPESTATUS[0]}" "standard output's reader gone"
same err.txt 'Runtime error 101 at write of standard output (Broken pipe).\r\n' "standard output's reader gone"
yes $'The house.\r' | timeout 20 "$BIN" EN NL - - 2>err.txt | head -c 10 >/dev/null
expect_status 101 "${PIPESTATUS[1]}" "an endless input, its reader gone"
expect_tail err.txt 'Output: -Runtime error 101 at write of standard output (Broken pipe).\r\n' "an endless input"

# A keyboard break while standard input waits for a writer that never writes.
mkfifo idle.fifo
sleep 30 >idle.fifo &
holder=$!
"$BIN" EN NL - - <idle.fifo >out.txt 2>err.txt &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
expect_status 255 $? "a break while reading a pipe"
expect_tail err.txt 'Output: -^C\r\n' "a break while reading a pipe"
kill "$holder" 2>/dev/null

# The colours follow standard error, where the console goes.
if command -v script >/dev/null && script -qec true /dev/null >/dev/null 2>&1; then
  esc=$'\x1b'
  script -qec "'$BIN' EN NL - - <in.txt >out.txt" /dev/null >tty.txt </dev/null
  grep -q "${esc}\[0;1;97mLexivert V1.1" tty.txt || fail "standard error a terminal: no bright white banner"
  grep -q "$esc" out.txt && fail "standard error a terminal: an escape byte in the translation"
  script -qec "'$BIN' EN NL - - <in.txt 2>err.txt" /dev/null >tty.txt </dev/null
  grep -q "$esc" err.txt && fail "standard output a terminal: an escape byte on standard error"
  script -qec "'$BIN' -q EN NL in.txt quiet.txt" /dev/null >tty.txt </dev/null
  [ -s tty.txt ] && fail "quiet on a terminal: [$(od -An -c tty.txt)] was written"
else
  echo "note: no pseudo-terminal here (script from util-linux), so colours were not checked"
fi
finish
