# Large and odd inputs: no crash, no hang, nothing of the input lost.
#   bash large_inputs.sh BINARY CASE   (CASE: one of the functions below)
#   bash large_inputs.sh --list        the cases, one a line (CTest runs each)
cases=(million_rows megabyte_line ten_megabyte_word only_cr every_byte helpers_change_nothing bare_lf_hint_in_place)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${cases[@]}"
  exit 0
fi
source "$(dirname "$0")/lib.sh"

# A dictionary of 1,000,000 rows, n<i> f<i> e<i> with each digit of i written
# as x and a letter; the first and the last row translate.
million_rows() {
  awk 'BEGIN { for (i = 0; i < 1000000; i++) { w = sprintf("%d", i); gsub(/[0-9]/, "x&", w); gsub(/0/, "a", w); gsub(/1/, "b", w); gsub(/2/, "c", w); gsub(/3/, "d", w); gsub(/4/, "e", w); gsub(/5/, "f", w); gsub(/6/, "g", w); gsub(/7/, "h", w); gsub(/8/, "i", w); gsub(/9/, "j", w); printf "n%-14s f%-15se%s\r\n", w, w, w } }' >dictiona.txt
  printf 'Exjxjxjxjxjxj exa\r\n' >input.txt
  "$BIN" >console.txt
  expect_status 0 $? "1,000,000 rows"
  grep -q 'Number of words: 1000000' console.txt || fail "1,000,000 rows: wrong count"
  [ "$(cat output.txt)" = $'Nxjxjxjxjxjxj nxa\r' ] || fail "1,000,000 rows: wrong output"
}

# A dictionary line of 1 MB, between two ordinary ones.
megabyte_line() {
  { printf 'de              le              the\r\n'; head -c 1000000 /dev/zero | tr '\0' 'q'; printf '\r\nhuis            maison          house\r\n'; } >dictiona.txt
  printf 'The house\r\n' >input.txt
  "$BIN" >console.txt
  expect_status 0 $? "1 MB line"
  grep -q 'Number of words: 3' console.txt || fail "1 MB line: wrong count"
  [ "$(cat output.txt)" = $'De huis\r' ] || fail "1 MB line: wrong output"
}

# An input of one 10 MB word comes out whole, folded.
ten_megabyte_word() {
  cp "$FIXTURES/dictiona.txt" .
  head -c 10000000 /dev/zero | tr '\0' 'Q' >input.txt
  "$BIN" >console.txt
  expect_status 0 $? "10 MB word"
  grep -q 'Words: 1 found: 0' console.txt || fail "10 MB word: wrong counts"
  cmp -s output.txt <(tr Q q <input.txt) || fail "10 MB word: output differs"
}

# Only CR bytes: every pair is a CR and a word of one CR.
only_cr() {
  cp "$FIXTURES/dictiona.txt" .
  head -c 100001 /dev/zero | tr '\0' '\r' >input.txt
  "$BIN" >console.txt
  expect_status 0 $? "only CR"
  [ "$(grep -c 'Error: linefeed 0' console.txt)" = 50001 ] || fail "only CR: wrong number of linefeed errors"
  [ "$(stat -c %s output.txt)" = $((50000 * 3 + 2)) ] || fail "only CR: wrong output size"
}

# Every byte value in both files, for every pair of languages.
every_byte() {
  awk 'BEGIN { for (i = 0; i < 256; i++) printf "%c", i }' >input.txt
  cp input.txt dictiona.txt
  for pair in "EN NL" "NL FR" "FR EN"; do
    "$BIN" $pair >console.txt
    expect_status 0 $? "every byte, $pair"
    [ -s output.txt ] || fail "every byte, $pair: empty output"
  done
}

# A text of many pieces, with CRs that no LF follows and words of every
# length, gives the same console and output with helper threads as without.
helpers_change_nothing() {
  cp "$FIXTURES/dictiona.txt" .
  awk 'BEGIN { srand(5); for (i = 0; i < 120000; i++) { n = int(rand() * 6); w = substr("The house thehousethehousethehouse OLD, man.", 1 + int(rand() * 30), 1 + int(rand() * 40)); printf "%s%s", w, n == 0 ? "\r" : (n == 1 ? "\r\n" : " ") } }' >input.txt
  [ "$(stat -c %s input.txt)" -gt 2000000 ] || fail "helpers: text too small to be shared"
  "$BIN" >console.txt
  expect_status 0 $? "helpers"
  mv output.txt shared.txt
  taskset -c 0 "$BIN" >alone.txt
  expect_status 0 $? "no helpers"
  cmp -s <(mask_time console.txt) <(mask_time alone.txt) || fail "helpers: console differs"
  cmp -s shared.txt output.txt || fail "helpers: output differs"
  [ "$(grep -c 'Error: linefeed' console.txt)" -gt 10000 ] || fail "helpers: too few linefeed errors"
}

# The hint of an LF without a CR comes in its place among the lone CRs'
# lines, pieces in, whole and the same with helper threads as without, also
# when it shares a stream with them.
bare_lf_hint_in_place() {
  cp "$FIXTURES/dictiona.txt" .
  awk 'BEGIN { for (i = 0; i < 300000; i++) printf "c\r"; printf "a\nb "; for (i = 0; i < 200000; i++) printf "c\r"; printf "x\ny\r\n" }' >input.txt
  local cpus stream
  for cpus in 0 "0-$(($(nproc) - 1))"; do
    taskset -c "$cpus" "$BIN" -q EN NL input.txt - >/dev/null 2>"err.$cpus"
    expect_status 0 $? "bare LF hint, console on standard error, cpus $cpus"
    taskset -c "$cpus" "$BIN" >"both.$cpus" 2>&1
    expect_status 0 $? "bare LF hint, 2>&1, cpus $cpus"
    for stream in "err.$cpus" "both.$cpus"; do
      [ "$(grep -c 'line ends without CR' "$stream")" = 1 ] || fail "bare LF hint: not once in $stream"
      grep -aq 'linefeed lexivert' "$stream" && fail "bare LF hint: a line cut in $stream"
    done
    [ "$(grep -an 'line ends without CR' "err.$cpus" | cut -d: -f1)" = 300001 ] ||
      fail "bare LF hint: not after the 300000 lone CRs before it (cpus $cpus)"
  done
  cmp -s err.0 "err.0-$(($(nproc) - 1))" || fail "bare LF hint: standard error differs with helpers"
  cmp -s <(mask_time both.0) <(mask_time "both.0-$(($(nproc) - 1))") || fail "bare LF hint: console differs with helpers"
}

for name in "${cases[@]}"; do
  declare -F "$name" >/dev/null || fail "case $name is listed but not written"
done
if [[ " ${cases[*]} " == *" ${2:-} "* ]]; then "$2"; else fail "unknown case '${2:-}'"; fi
finish
