# A name that leads to one of the run's own standard streams is that stream:
# the output or the list is written into it as it stands (added to, never
# replaced or cut), and the console goes to the other one. A stream that is
# the input, the dictionary or the list is refused before a byte is written.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
printf 'The house.\r\nHello world\r\n' >in.txt
cp in.txt in.orig
cp dictiona.txt dict.orig
translated='De huis.\r\nHallo wereld\r\n'
list='# lexivert unknown words: EN to NL, 0 distinct, 0 occurrences, 0 longer than 16 bytes not listed, from in.txt\n'
head='Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\nNumber of words: 9\r\nLang Src: EN\0 Dest: NL\0\r\nInput File: in.txt\r\nFile Size: 25\r\n'
report='\r\nTime elapsed: * sec\r\nLines processed: 2, Words: 4 found: 4\r\nTranslated %%100.0\r\n'

# The list on a stream: added to what the stream holds, the console on the other.
for name in /dev/stdout /proc/self/fd/1; do
  printf 'old\n' >run.log
  rm -f out.txt
  "$BIN" --unknown=$name EN NL in.txt out.txt >>run.log 2>err.txt
  expect_status 0 $? "the list $name on standard output"
  same run.log "old\n$list" "the list $name on standard output"
  same err.txt "${head}Output: out.txt$report" "the list $name on standard output: the console"
  same out.txt "$translated" "the list $name on standard output: the output"
done
for name in /dev/stderr /proc/self/fd/2; do
  printf 'old\n' >err.log
  "$BIN" --unknown=$name EN NL in.txt out.txt >out.log 2>>err.log
  expect_status 0 $? "the list $name on standard error"
  same err.log "old\n$list" "the list $name on standard error"
  same out.log "${head}Output: out.txt$report" "the list $name on standard error: the console"
done
# The file standard output is, by its own name.
printf 'old\n' >run.log
"$BIN" --unknown=run.log EN NL in.txt out.txt >>run.log 2>err.txt
expect_status 0 $? "the list named as standard output's file"
same run.log "old\n$list" "the list named as standard output's file"
# A pipe: the list goes through it, the console does not.
"$BIN" --unknown=/dev/stdout EN NL in.txt out.txt 2>err.txt | cat >piped.txt
expect_status 0 "${PIPESTATUS[0]}" "the list into a pipe"
same piped.txt "$list" "the list into a pipe"
same err.txt "${head}Output: out.txt$report" "the list into a pipe: the console"

# The output on a stream: never cut, added to where opened for append.
for name in /dev/stdout /proc/self/fd/1 o.txt; do
  printf 'old\n' >o.txt
  "$BIN" EN NL in.txt $name >>o.txt 2>err.txt
  expect_status 0 $? "the output $name, standard output added to"
  same o.txt "old\n$translated" "the output $name, standard output added to"
  same err.txt "${head}Output: $name$report" "the output $name: the console"
done
printf 'a text that is longer than the translation\r\n' >o.txt
"$BIN" -q EN NL in.txt /dev/stdout 1<>o.txt
expect_status 0 $? "the output on standard output written over"
same o.txt "${translated}an the translation\r\n" "the output on standard output written over, not cut"
printf 'old\n' >e.txt
"$BIN" EN NL in.txt /dev/stderr >out.log 2>>e.txt
expect_status 0 $? "the output on standard error"
same e.txt "old\n$translated" "the output on standard error"
same out.log "${head}Output: /dev/stderr$report" "the output on standard error: the console"

# The review page on a stream: the same page, added to what the stream holds,
# the console on the other; in the option form the report moves to standard
# output when the page takes standard error.
"$BIN" -q --review=page.html EN NL in.txt out.txt || fail "the page as a file"
printf 'old\n' >run.log
"$BIN" --review=/dev/stdout EN NL in.txt out.txt >>run.log 2>err.txt
expect_status 0 $? "the page on standard output"
{ printf 'old\n'; cat page.html; } | cmp -s - run.log || fail "the page on standard output: not the page after what was there"
same err.txt "${head}Output: out.txt$report" "the page on standard output: the console"
printf 'old\n' >err.log
"$BIN" --review=/dev/stderr -f en -t nl in.txt -o out.txt >out.log 2>>err.log
expect_status 0 $? "the page on standard error, the option form"
{ printf 'old\n'; cat page.html; } | cmp -s - err.log || fail "the page on standard error: not the page after what was there"
grep -q '^Lines: 2, words: 4, found: 4' out.log || fail "the page on standard error: the report is not on standard output"
"$BIN" --review=/dev/stderr -f en -t nl in.txt >o.txt 2>err.txt
expect_status 2 $? "the page on standard error, the output on standard output"
same err.txt "" "the page on one stream, the output on the other: told nowhere"
[ -s o.txt ] && fail "the page on one stream, the output on the other: something was written"

# A stream that is a file the run reads or writes is refused before a byte
# is written, the refusal on a stream that is none of them, or nowhere.
refused() {  # WHAT STATUS FILE FORMAT: the one stream that is no such file, FILE, holds FORMAT
  expect_status 2 "$2" "$1"
  same "$3" "$4" "$1: the refusal"
  cmp -s in.txt in.orig || fail "$1: the input changed"
  cmp -s dictiona.txt dict.orig || fail "$1: the dictionary changed"
  [ ! -e new.txt ] || fail "$1: an output was made"
  cp in.orig in.txt
  cp dict.orig dictiona.txt
}
"$BIN" EN NL in.txt new.txt >>dictiona.txt 2>err.txt
refused "standard output is the dictionary" $? err.txt \
  'lexivert: standard output is the dictionary dictiona.txt: nothing is written into it\n'
"$BIN" EN NL in.txt new.txt >out.txt 2>>dictiona.txt
refused "standard error is the dictionary" $? out.txt \
  'lexivert: standard error is the dictionary dictiona.txt: nothing is written into it\n'
"$BIN" EN NL in.txt new.txt >>dictiona.txt 2>&1
refused "both streams are the dictionary: told nowhere" $? /dev/null ""
"$BIN" EN NL - new.txt <in.txt >>in.txt 2>err.txt
refused "standard output is standard input's file" $? err.txt \
  'lexivert: standard output is the input: nothing is written into it\n'
"$BIN" EN NL in.txt new.txt 2>>in.txt >out.txt
refused "standard error is the input" $? out.txt \
  'lexivert: standard error is the input in.txt: nothing is written into it\n'
"$BIN" --check >>dictiona.txt 2>err.txt
refused "--check: standard output is the dictionary" $? err.txt \
  'lexivert: standard output is the dictionary dictiona.txt: nothing is written into it\n'
"$BIN" --unknown=/dev/stderr EN NL in.txt - >out.txt 2>err.txt
refused "the output on one stream, the list on the other: told nowhere" $? out.txt ""
same err.txt "" "the output on one stream, the list on the other: standard error"
"$BIN" --unknown=list.txt EN NL in.txt new.txt >list.txt 2>&1
refused "the list on standard output, standard error the same file: told nowhere" $? list.txt ""
# The list named as standard error's file is standard error.
printf 'old\n' >list.txt
"$BIN" --unknown=list.txt EN NL in.txt out.txt >out.log 2>>list.txt
expect_status 0 $? "the list named as standard error's file"
same list.txt "old\n$list" "the list named as standard error's file"
same out.log "${head}Output: out.txt$report" "the list named as standard error's file: the console"
# The output's own stream refused as a named output is, the input kept.
"$BIN" EN NL in.txt /dev/stdout 1<>in.txt 2>err.txt
expect_status 2 $? "the output on standard output that is the input"
expect_tail err.txt 'Output: /dev/stdoutAbort: Input and output are the same file !\r\n' \
  "the output on standard output that is the input"
cmp -s in.txt in.orig || fail "the output on standard output that is the input: the input changed"
finish
