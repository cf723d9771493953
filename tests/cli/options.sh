# The options, alone and together, and the command lines that are refused
# before anything is opened.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
cp dictiona.txt words.txt
printf 'The house.\r\nHello world\r\n' >in.txt
printf 'De huis.\r\nHallo wereld\r\n' >nl.txt
to_nl='De huis.\r\nHallo wereld\r\n'
to_fr='Le maison.\r\nBonjour monde\r\n'
report='\r\nTime elapsed: * sec\r\nLines processed: 2, Words: 4 found: 4\r\nTranslated %%100.0\r\n'
# The option form's report: LF lines on standard error.
modern_tail='Line ends: CR LF (the input'"'"'s first line end)\nTime elapsed: * sec\nLines: 2, words: 4, found: 4 (100.0%%)\n'

# ok WHAT STDOUT STDERR ARGS...: in.txt through a pipe; status 0, exact streams.
ok() {
  local what=$1 want_out=$2 want_err=$3
  shift 3
  cat in.txt | timeout 20 "$BIN" "$@" >out.txt 2>err.txt
  check "$what" "${PIPESTATUS[1]}" 0 "$want_out" "$want_err"
}
ok "-f and -t" "$to_fr" "" -q -f en -t fr - -
ok "long options" "$to_fr" "" --quiet --from=EN --to=FR - -
ok "long options, separate values" "$to_fr" "" --quiet --from EN --to fr - -
ok "-t alone: from English" "$to_fr" "" -q -t FR - -
ok "grouped short options" "$to_fr" "" -qtfr - -
ok "abbreviated long options" "$to_fr" "" --qui --t=fr - -
ok "the defaults spelled out" "$to_nl" "" -q --eol=crlf --case=fold -f en -t nl - -
ok "-d" "$to_nl" "" -q -d words.txt -t nl - -
ok "--dictionary=" "$to_nl" "" -q --dictionary=words.txt -t nl - -
ok "-o -" "$to_nl" "" -q -t nl -o - -
ok "--output=-" "$to_nl" "" -q -t nl --output=- -
ok "-- ends the options" "$to_nl" "" -q -t nl -- - -
ok "-q in the positional form" "$to_nl" "" -q EN NL - -
ok "-d in the positional form" "$to_nl" \
  'Lexivert V1.1\r\n\nLoading Dictionary words.txt ...\r\nNumber of words: 9\r\nLang Src: EN\0 Dest: NL\0\r\nInput File: -\r\nFile Size: unknown\r\nOutput: -'"$report" \
  -d words.txt EN NL - -
ok "the report on standard error" "$to_fr" \
  'Dictionary: dictiona.txt (9 rows)\nLanguages: EN to FR\nInput: standard input\nOutput: standard output\n'"$modern_tail" \
  -t fr - -
ok "options after the operands" "$to_fr" "" -t fr - - -q

# --eol=auto is opt-in for the positional form: its console stays as it is.
printf 'The house.\nHello world\n' | "$BIN" --eol=auto EN NL - - >out.txt 2>err.txt
check "--eol=auto in the positional form" $? 0 'De huis.\nHallo wereld\n' \
  'Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\nNumber of words: 9\r\nLang Src: EN\0 Dest: NL\0\r\nInput File: -\r\nFile Size: unknown\r\nOutput: -'"$report"

# Named files in the option form; the report stays on standard error.
"$BIN" -q -f nl -t en nl.txt en.txt >out.txt 2>err.txt
check "from Dutch into a named file, quiet" $? 0 "" ""
same en.txt 'The house.\r\nHello world\r\n' "from Dutch into a named file"
"$BIN" -t fr -o fr.txt in.txt >out.txt 2>err.txt
check "-o with a named input" $? 0 "" \
  'Dictionary: dictiona.txt (9 rows)\nLanguages: EN to FR\nInput: in.txt (25 bytes)\nOutput: fr.txt\n'"$modern_tail"
same fr.txt "$to_fr" "-o with a named input"
cp in.txt input.txt
"$BIN" -q -t fr <in.txt >out.txt 2>err.txt
check "the option form reads standard input and writes standard output" $? 0 "$to_fr" ""
[ -e output.txt ] && fail "the option form wrote output.txt"
rm input.txt
"$BIN" -t fr in.txt -q >out.txt 2>err.txt
check "an option after the operands" $? 0 "$to_fr" ""
[ -e ./-q ] && fail "an option after the operands was taken for the output"
POSIXLY_CORRECT=1 "$BIN" -q -t fr in.txt -q >out.txt 2>err.txt
check "POSIXLY_CORRECT: the first operand ends the options" $? 0 "" ""
same ./-q "$to_fr" "POSIXLY_CORRECT: the second operand is the output"

# Refused: status 2, one message on standard error, nothing on standard output,
# and nothing opened. The dictionary and the output are FIFOs: opening the one
# would wait for data, the other for a reader, and the timeout would end it.
mkdir refused && cd refused || exit 1
mkfifo dictiona.txt output.txt
sleep 60 >dictiona.txt &
holder=$!
printf 'x' >input.txt
refused() {  # MESSAGE ARGS...
  local message=$1
  shift
  timeout 10 "$BIN" "$@" >out.txt 2>err.txt
  check "refused: $*" $? 2 "" "lexivert: $message\nTry 'lexivert --help'.\n"
}
refused "unrecognized option '--foo'" --foo
refused "unrecognized option '--foo'" -t nl --foo=1 in.txt
refused "invalid option -- 'x'" -x
refused "invalid option -- 'x'" -qx
refused "option requires an argument -- 'd'" -d
refused "option requires an argument -- 'o'" -t nl -o
refused "option '--output' requires an argument" --output
refused "option '--quiet' doesn't allow an argument" --quiet=yes
refused "option '--c' is ambiguous" --c
refused "invalid language code 'de' for -f (use NL, FR or EN)" -f de
refused "invalid language code 'xx' for --to (use NL, FR or EN)" -q --to=xx - -
refused "invalid language code '' for -t (use NL, FR or EN)" -t ""
refused "the source and destination languages are the same (EN)" -f EN -t en
refused "the source and destination languages are the same (NL)" --from=nl
refused "invalid argument 'cr' for --eol (use auto, crlf or lf)" --eol=cr
refused "invalid argument 'upper' for --case (use fold or keep)" --case=upper
refused "extra operand 'c'" -f FR a b c
refused "both -o and an OUTPUT operand were given" -f FR -o x a b
refused "both -o and an OUTPUT operand were given" -o x EN NL a b
refused "the dictionary name is empty" -d "" -t nl
refused "the output name is empty" -t nl -o ""
refused "the input name is empty" -t nl ""
kill "$holder" 2>/dev/null
cd .. || exit 1
finish
