# Input that lexivert-dict cannot use: a message with the file and the line,
# status 1 (or 2 for the command line), nothing written and no crash.
source "$(dirname "$0")/lib.sh"

# refused WHAT WANT_STATUS WANT_STDERR ARGS...: the status, standard error
# exactly, nothing on standard output, and an existing -o file untouched.
refused() {
  local what=$1 want=$2 err=$3
  shift 3
  printf 'old\r\n' >kept.txt
  "$DICT" "$@" >out.txt 2>err.txt
  expect_status "$want" $? "$what"
  same_bytes err.txt "$err" "$what: standard error"
  [ -s out.txt ] && fail "$what: wrote to standard output"
  same_bytes kept.txt 'old\r\n' "$what: the -o file"
  [ -z "$(ls -A | grep lexivert-)" ] || fail "$what: a temporary file was left"
}

usage="Try 'lexivert-dict --help'.\n"
refused "no command" 2 "lexivert-dict: a command is missing (from-freedict, to-tsv, from-tsv or add)\n$usage"
refused "an unknown command" 2 "lexivert-dict: unknown command 'make' (from-freedict, to-tsv, from-tsv or add)\n$usage" make
refused "an unknown option" 2 "lexivert-dict: unrecognized option '--bogus'\n$usage" to-tsv --bogus
refused "an unknown short option" 2 "lexivert-dict: invalid option -- 'x'\n$usage" to-tsv -x
refused "a value for --help" 2 "lexivert-dict: option '--help' doesn't allow an argument\n$usage" to-tsv --help=x
refused "a value for --version, abbreviated" 2 "lexivert-dict: option '--version' doesn't allow an argument\n$usage" to-tsv --vers=1
refused "an option of another command" 2 "lexivert-dict: option --base is for from-freedict only\n$usage" to-tsv --base=x
refused "a missing argument" 2 "lexivert-dict: option '-o' requires an argument\n$usage" from-tsv -o
refused "one pair" 2 "lexivert-dict: from-freedict needs two PAIRs at least, such as nld-eng nld-fra\n$usage" from-freedict nld-eng
refused "a bad pair" 2 "lexivert-dict: 'deu-eng' names no pair of nld, fra and eng (such as nld-eng)\n$usage" from-freedict nld-eng deu-eng
refused "two pivots" 2 "lexivert-dict: 'eng-fra' does not translate from the pivot language, Dutch\n$usage" from-freedict nld-eng eng-fra
refused "a language missing" 2 "lexivert-dict: no pair translates from Dutch into French\n$usage" from-freedict nld-eng nld-eng
refused "a bad pivot" 2 "lexivert-dict: invalid language 'de' for -p (use nld, fra or eng)\n$usage" from-freedict -p de nld-eng nld-fra
refused "add with -f alone" 2 "lexivert-dict: add takes -f and -t together, or neither\n$usage" add -f en d.txt l.txt
refused "add -o" 2 "lexivert-dict: option -o is not for add, which replaces DICT\n$usage" add -o x d.txt l.txt
refused "an extra operand" 2 "lexivert-dict: extra operand 'b'\n$usage" to-tsv a b
"$DICT" --help >/dev/full 2>err.txt
expect_status 101 $? "--help into a full disk"
grep -q '^lexivert-dict: write error: No space left on device$' err.txt || fail "--help into a full disk: $(cat err.txt)"
# --help after a command is the same help.
"$DICT" --help >help.txt && "$DICT" to-tsv --help >cmd_help.txt
expect_status 0 $? "to-tsv --help"
cmp -s help.txt cmd_help.txt || fail "to-tsv --help is not the help of --help"
[ -s help.txt ] || fail "--help wrote nothing"

# Standard output closed when the run began: the data has nowhere to go.
cp "$SAMPLE" d.txt
closed_out() {  # closed_out WANT_STATUS WANT_STDERR ARGS...
  local want=$1 err=$2
  shift 2
  "$DICT" "$@" >&- 2>err.txt
  expect_status "$want" $? "$* with standard output closed"
  same_bytes err.txt "$err" "$* with standard output closed: standard error"
}
closed_out 101 'lexivert-dict: write error: Bad file descriptor\n' --help
closed_out 101 'lexivert-dict: write error: Bad file descriptor\n' to-tsv --version
closed_out 1 'lexivert-dict: cannot write standard output: closed\n' to-tsv d.txt
"$DICT" to-tsv d.txt >d.tsv && "$DICT" from-tsv <&- >out.txt 2>err.txt
expect_status 1 $? "from-tsv with standard input closed"
same_bytes err.txt 'lexivert-dict: cannot open standard input: closed\n' "from-tsv with standard input closed"
refused "a missing file" 1 "lexivert-dict: cannot open missing.txt: file not found\n" to-tsv -o kept.txt missing.txt

# Standard output that is the file to read: refused before it is read, which
# with ">>" leaves it as it was.
cp "$SAMPLE" d.txt
"$DICT" to-tsv d.txt >>d.txt 2>err.txt
expect_status 2 $? "to-tsv into its own dictionary"
same_bytes err.txt 'lexivert-dict: standard output is d.txt, the file to read; name it with -o d.txt instead\n' "to-tsv into its own dictionary"
cmp -s d.txt "$SAMPLE" || fail "to-tsv into its own dictionary changed it"
"$DICT" from-freedict --base d.txt nld-eng nld-fra 1<>d.txt 2>/dev/null
expect_status 2 $? "from-freedict into its own base"
# A pair's files too: "$DICT" from-freedict A B >>A.index would end the index with a dictionary.
mkdir own
printf '00databaseshort\tA\tB\n' >own/freedict-nld-eng.index
printf 'x' | gzip -c >own/freedict-nld-eng.dict.dz
for file in own/freedict-nld-eng.index own/freedict-nld-eng.dict.dz; do
  cp "$file" own.before
  "$DICT" from-freedict own/freedict-nld-eng own/freedict-nld-fra >>"$file" 2>err.txt
  expect_status 2 $? "from-freedict into $file"
  same_bytes err.txt "lexivert-dict: standard output is $file, the file to read; name it with -o $file instead\n" "from-freedict into $file"
  cmp -s own.before "$file" || fail "from-freedict into $file changed it"
done
"$DICT" to-tsv -o d.txt d.txt && "$DICT" from-tsv -o d.txt d.txt || fail "to-tsv -o and from-tsv -o onto their own input"
cmp -s d.txt "$SAMPLE" || fail "to-tsv -o then from-tsv -o onto their own input changed it"

# An -o that is a pipe nobody reads, its open broken off by SIGINT.
mkfifo unread.fifo
"$DICT" to-tsv -o unread.fifo "$SAMPLE" 2>err.txt &
pid=$!
tries=0
until [ $((0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0) & 2)) != 0 ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 500 ] || break
  sleep 0.01
done
sleep 0.2
kill -INT "$pid"
wait_at_most 3 "$pid" "to-tsv -o into a pipe nobody reads, after SIGINT"
expect_status 255 $? "to-tsv -o into a pipe nobody reads, after SIGINT"
same_bytes err.txt 'lexivert-dict: cannot write unread.fifo: Interrupted system call\n' "to-tsv -o into a pipe nobody reads, after SIGINT"

# Memory that cannot be had (30 MB of control bytes are 120 MB of escapes
# as tab-separated text): a message and status 203, nothing in the -o file's
# place. A build whose start needs more (a sanitizer's) skips it.
if (ulimit -v 100000 && "$DICT" --version) >/dev/null 2>&1; then
  head -c 30000000 /dev/zero | tr '\0' '\1' >controls.bin
  printf 'old\r\n' >kept.txt
  (ulimit -v 100000 && exec "$DICT" to-tsv -o kept.txt controls.bin) 2>err.txt
  expect_status 203 $? "to-tsv out of memory"
  same_bytes err.txt 'lexivert-dict: not enough memory\n' "to-tsv out of memory"
  same_bytes kept.txt 'old\r\n' "to-tsv out of memory: the -o file"
  [ -z "$(ls -A | grep lexivert-)" ] || fail "to-tsv out of memory: a temporary file was left"
  rm controls.bin
fi

# Tab-separated text that cannot be written.
printf 'nl\tfr\ten\nde\tle\tthe\nhuis\tmaison\n' >missing_column.tsv
refused "a missing column" 1 "missing_column.tsv:3:12: the third column is missing (a row needs three columns, TAB between them)\n" from-tsv -o kept.txt missing_column.tsv
head -c 3000 "$DICT" >binary.bin
"$DICT" from-tsv binary.bin >out.txt 2>err.txt
expect_status 1 $? "a binary file as tab-separated text"
grep -q '^binary.bin:1:1: the first line must name the three columns' err.txt || fail "binary TSV: $(head -c 300 err.txt)"

# FreeDict databases that are broken, copied from the real ones where installed,
# else made up.
mkdir db
if have_freedict; then
  cp "$DICTD"/freedict-nld-eng.* "$DICTD"/freedict-nld-fra.* db/
else
  for p in nld-eng nld-fra; do
    printf '00databaseshort\tA\tL\nhuis\tL\tT\n' >db/freedict-$p.index
    printf '00databaseshort\nxxxxxxxxxx\nhuis /h/\nhouse\n' | gzip -c >db/freedict-$p.dict.dz
  done
fi
lines=$(wc -l <db/freedict-nld-fra.index)
cp db/freedict-nld-fra.index good.index
run_db() {  # run_db WHAT WANT_STDERR_PATTERN
  printf 'old\r\n' >kept.txt
  "$DICT" from-freedict -o kept.txt db/freedict-nld-eng db/freedict-nld-fra.index >out.txt 2>err.txt
  local status=$?
  expect_status 1 "$status" "$1"
  grep -qE "$2" err.txt || fail "$1: standard error [$(head -c 300 err.txt)], expected /$2/"
  [ "$(wc -l <err.txt)" = 1 ] || fail "$1: more than one message"
  same_bytes kept.txt 'old\r\n' "$1: the -o file"
  [ -s out.txt ] && fail "$1: wrote to standard output"
}
printf 'huis\tno-digits\tB\n' >>db/freedict-nld-fra.index
run_db "an offset with a byte that is no digit" "^db/freedict-nld-fra.index:$((lines + 1)):6: the offset \"no-digits\" is not a number"
cp good.index db/freedict-nld-fra.index && printf 'huis only\n' >>db/freedict-nld-fra.index
run_db "a line without TABs" "^db/freedict-nld-fra.index:$((lines + 1)):10: an index line needs a headword"
cp good.index db/freedict-nld-fra.index && printf 'huis\t/////\tB\n' >>db/freedict-nld-fra.index
run_db "an offset past the end" "^db/freedict-nld-fra.index:$((lines + 1)):1: the entry of \"huis\" \(bytes 1073741823 to 1073741824\) lies past the end of db/freedict-nld-fra.dict.dz"
cp good.index db/freedict-nld-fra.index
cp db/freedict-nld-fra.dict.dz good.dz
head -c $(($(wc -c <good.dz) / 2)) good.dz >db/freedict-nld-fra.dict.dz
run_db "a truncated .dict.dz" "^lexivert-dict: db/freedict-nld-fra.dict.dz: truncated"
head -c 5000 "$DICT" >db/freedict-nld-fra.dict.dz
run_db "a binary file as .dict.dz" "^lexivert-dict: db/freedict-nld-fra.dict.dz: damaged"
cp good.dz db/freedict-nld-fra.dict.dz
head -c 5000 "$DICT" >db/freedict-nld-fra.index
run_db "a binary file as .index" "^db/freedict-nld-fra.index:1:[0-9]+: "
rm db/freedict-nld-fra.index
run_db "a missing .index" "^lexivert-dict: cannot open db/freedict-nld-fra.index: file not found$"
finish
