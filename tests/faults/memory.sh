# With too little memory a run ends with runtime error 203 and leaves an
# existing output as it was; with memory for one piece it translates the
# whole input, with fewer helper threads. Address-space limits from the
# least the program starts with, on one processor and on all.
source "$(dirname "$0")/lib.sh"
if ldd "$BIN" | grep -q 'lib[at]san'; then
  echo "skipped: a sanitizer's shadow memory does not fit under an address-space limit"
  exit 77
fi
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 3000000 >in.txt
"$BIN" EN NL in.txt whole.txt >console.txt
expect_status 0 $? "without a limit"
printf 'old output\r\n' >old.txt

# Every console a run without memory may end with, in full.
head='Lexivert V1.1\r\n\nLoading Dictionary dictiona.txt ...\r\n'
langs="$(grep -a 'Number of words' console.txt | tr -d '\r')\\r\\nLang Src: EN\\0 Dest: NL\\0\\r\\n"
printf "${head}Runtime error 203 at allocation of the dictionary.\\r\\n" >end.dictionary
printf "${head}${langs}Runtime error 203 at allocation of the index.\\r\\n" >end.index
printf "${head}${langs}Runtime error 203 at allocation of the output buffer.\\r\\n" >end.output_buffer
printf "${head}${langs}Input File: in.txt\\r\\nFile Size: 3000000\\r\\nOutput: out.txt" >end.input_block
printf 'Runtime error 203 at allocation of the input block.\r\n' >>end.input_block

# run_limited CPUS KB: one run under the limit; counts how it ended.
short=0 whole=0
run_limited() {
  cp old.txt out.txt
  (ulimit -v "$2" && exec taskset -c "$1" "$BIN" EN NL in.txt out.txt) >console.txt 2>/dev/null
  local status=$? what="limit of $2 KB on processors $1"
  case $status in
    0)
      whole=$((whole + 1))
      cmp -s out.txt whole.txt || fail "$what: the output is not the whole translation"
      grep -aq 'Translated %100.0' console.txt || fail "$what: no closing report"
      ;;
    203)
      short=$((short + 1))
      cmp -s out.txt old.txt || fail "$what: the old output was touched"
      local end found=
      for end in end.*; do cmp -s console.txt "$end" && found=$end; done
      [ -n "$found" ] || fail "$what: the console ends [$(tail -c 80 console.txt | od -An -c)]"
      ;;
    *) fail "$what: status $status" ;;
  esac
}

# Below this the program cannot even load.
least=5000
until { (ulimit -v "$least" && exec "$BIN" --version) >/dev/null 2>&1; } 2>/dev/null; do
  least=$((least + 100))
  [ "$least" -lt 50000 ] || { fail "the program does not start under 50 MB"; finish; }
done
for kb in $(seq "$least" 250 12000); do run_limited 0 "$kb"; done
[ "$short" -gt 0 ] && [ "$whole" -gt 0 ] || fail "one processor: $short short runs and $whole whole ones"
short=0 whole=0
all=$(taskset -pc $$ | awk '{print $NF}')
for kb in $(seq "$least" 500 12000) 20000 40000 60000 100000; do run_limited "$all" "$kb"; done
[ "$short" -gt 0 ] && [ "$whole" -gt 0 ] || fail "all processors ($all): $short short runs and $whole whole ones"

# A dictionary to check that never ends is read in bounded memory until it is
# stopped; rows that do not fit end the check with its runtime error, not an
# abort.
(ulimit -v 300000 && exec timeout 3 "$BIN" --check -d /dev/zero) >/dev/null 2>err.txt
expect_status 124 $? "--check of /dev/zero, stopped after 3 s"
[ -s err.txt ] && fail "--check of /dev/zero: [$(head -c 200 err.txt)]"
awk 'function w(n,  s) { s = ""; do { s = sprintf("%c", 97 + n % 26) s; n = int(n / 26) } while (n > 0); return s }
  BEGIN { for (i = 0; i < 1000000; i++) printf "%-16s%-16s%s\r\n", "a" w(i), "b" w(i), "c" w(i) }' >rows.txt
(ulimit -v 100000 && exec "$BIN" --check -d rows.txt) >/dev/null 2>err.txt
expect_status 203 $? "--check of rows that do not fit"
grep -q '^lexivert: cannot read rows.txt: not enough memory for its rows' err.txt ||
  fail "--check of rows that do not fit: no message"
"$BIN" --check -d rows.txt >out.txt
expect_status 0 $? "--check of those rows without a limit"
finish
