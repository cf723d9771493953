# The review page: a run with --review gives the console, output and status of
# the same run without it, in every mode and with any number of helpers; the
# page is well formed (html5lib's strict parser), marks the unknown words in
# order, and takes its place as the unknown-word list does.
source "$(dirname "$0")/lib.sh"
py=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import html5lib' 2>/dev/null; then
    py=$p
    break
  fi
done
cp "$FIXTURES/../../examples/dictiona.txt" .

# with_and_without WHAT ARGS...: the run with --review=page.html and without
# it give the same console (time masked), output and status; the page parses.
with_and_without() {
  local what=$1
  shift
  rm -f page.html
  "$BIN" "$@" >plain.con 2>plain.err
  local plain=$?
  cp out.txt plain.out 2>/dev/null
  "$BIN" --review=page.html "$@" >review.con 2>review.err
  local review=$?
  expect_status "$plain" "$review" "$what: the status with --review"
  cmp -s <(mask_time plain.con) <(mask_time review.con) || fail "$what: the console differs with --review"
  cmp -s plain.err review.err || fail "$what: standard error differs with --review"
  cmp -s plain.out out.txt || fail "$what: the output differs with --review"
  [ -f page.html ] || fail "$what: no page"
  if [ -n "$py" ]; then
    "$py" "$HERE/../cli/html_check.py" page.html || fail "$what: the page is not well formed"
    "$py" "$HERE/../cli/review_text_check.py" page.html out.txt || fail "$what: the page does not show the output"
  fi
}

# A text of many pieces, unknown words among known ones, some words long,
# some bytes not UTF-8 and control bytes; CR LF lines and lone CRs.
make_text 600000 >big.txt
awk 'BEGIN { srand(7); for (i = 0; i < 8000; i++) { printf "Zork%d qu\351 \"A&B\" <x> Supercalifragilisticexpialidocious\001 caf\303\251 the\r", i; if (i % 3) printf "\n" } }' >>big.txt
with_and_without "CR LF text" -q EN NL big.txt out.txt
with_and_without "LF text" -q --eol=lf EN NL big.txt out.txt
with_and_without "kept capitals" -q --case=keep EN NL big.txt out.txt
with_and_without "with the report" EN NL big.txt out.txt
with_and_without "beside the list" -q --unknown=list.txt EN NL big.txt out.txt
cp list.txt review_list.txt
"$BIN" -q --unknown=list.txt EN NL big.txt out.txt >/dev/null
cmp -s list.txt review_list.txt || fail "the list differs beside the page"
if command -v taskset >/dev/null; then
  rm -f page.html
  taskset -c 0 "$BIN" -q --review=page.html EN NL big.txt out.txt >/dev/null
  cp page.html one.html
  "$BIN" -q --review=page.html EN NL big.txt out.txt >/dev/null
  cmp -s one.html page.html || fail "the page on one processor differs from the page with helpers"
fi

# Every byte a text may hold, on its own and in the UTF-8 sequences that
# begin and do not end well, shows as the page says (review_text_check.py
# reads the page with Python's own decoders), with LF and CR LF line ends.
{
  for c in $(seq 128 255) $(seq 0 31) 127; do printf "a\\$(printf %03o "$c")b "; done
  for l in $(seq 192 247); do
    for s in $(seq 126 194); do printf "\\$(printf %03o "$l")\\$(printf %03o "$s")\\200 \\$(printf %03o "$l")\\$(printf %03o "$s")\\277\\200 "; done
  done
  printf '\302\200 \302\237 \357\267\217 \357\267\220 \357\267\257 \357\267\260 \357\277\276 \357\277\277 \364\217\277\277 '
  printf 'Zork\rzork\r\nAT&T <b> "q" \342\202\r'
} >bytes.txt
with_and_without "every byte, CR LF" -q EN NL bytes.txt out.txt
with_and_without "every byte, LF" -q --eol=lf EN NL bytes.txt out.txt

# Every unknown word is marked, in order: the marks' text, read back, is the
# list's words as they come in the text.
printf 'Zebra the yak, YAK zebra; the dog emu Sixteen-lettered\r\n' >small.txt
"$BIN" -q --review=page.html EN NL small.txt out.txt
expect_status 0 $? "small text"
marks=$(grep -o '<mark title="[^"]*">[^<]*</mark>' page.html | sed 's/<mark title="\([^"]*\)">\([^<]*\)<\/mark>/\1=\2/' | tr '\n' ' ')
[ "$marks" = "Zebra=zebra yak=yak YAK=yak zebra=zebra emu=emu Sixteen=sixteen lettered=lettered " ] ||
  fail "small text: the marks are [$marks]"
grep -q '<tr><td>zebra</td><td class="n">2</td></tr>' page.html || fail "small text: zebra's count"
# A word of 16 bytes, as long as a listed word can be.
printf 'the Sixteenlettered dog\r\n' >one.txt
"$BIN" -q --review=page.html EN NL one.txt out.txt
grep -q '<tr><td>sixteenlettered</td><td class="n">1</td></tr>' page.html || fail "one unknown word: not listed"
printf 'the dog\r\n' >none.txt
"$BIN" -q --review=page.html EN NL none.txt out.txt
grep -q '<p>None: the dictionary has every word.</p>' page.html || fail "no unknown word: not told"
grep -q '<table>' page.html && fail "no unknown word: a table"

# Standard input and standard output: the page names standard input.
"$BIN" -q --review=page.html EN NL - - <small.txt >out.txt
expect_status 0 $? "standard streams"
grep -q '<h1>standard input</h1>' page.html || fail "standard streams: the page does not name standard input"

# Refused: the page may not replace the input, the output, the dictionary or
# the list, whatever name they go by; no new output is left behind.
cp small.txt other.txt
ln -sf small.txt link.txt
for args in "--review=small.txt" "--review=./new.txt" "--review=dictiona.txt" "--review=link.txt" \
  "--review=l.txt --unknown=l.txt" "--review=./l.txt --unknown=l.txt"; do
  rm -f new.txt l.txt
  # shellcheck disable=SC2086
  "$BIN" -q $args EN NL small.txt new.txt 2>err.txt
  status=$?
  expect_status 2 "$status" "refused $args"
  grep -q "^lexivert: the review page .* would replace" err.txt || fail "refused $args: $(cat err.txt)"
  [ -e new.txt ] && [ "$args" != "--review=./new.txt" ] && fail "refused $args: a new output was left"
done
cmp -s small.txt other.txt || fail "refused: the input was touched"
# A page and a list of one name in two folders are two files.
mkdir -p sub
rm -f l.txt sub/l.txt
"$BIN" -q --review=sub/l.txt --unknown=l.txt EN NL small.txt new.txt 2>err.txt
expect_status 0 $? "page and list of one name in two folders"
grep -q '^<!DOCTYPE html>' sub/l.txt && grep -q '^# lexivert' l.txt || fail "page and list in two folders: not both written"
# A page that cannot be made: status 1, before the output is made.
rm -f new.txt
"$BIN" -q --review=missing/page.html EN NL small.txt new.txt 2>err.txt
expect_status 1 $? "page in a missing folder"
grep -q "^lexivert: cannot write the review page missing/page.html: " err.txt || fail "page in a missing folder: $(cat err.txt)"
[ -e new.txt ] && fail "page in a missing folder: a new output was left"

# A device is written as it is: a page that the disk does not take fails
# the run as a write does.
"$BIN" -q --review=/dev/full EN NL small.txt new.txt >out.txt 2>err.txt
expect_status 101 $? "page on a full device"
same out.txt 'Runtime error 101 at write of /dev/full (No space left on device).\r\n' "page on a full device"
# The run stops as soon as the page fails: with a text of many pieces, only
# part of the output is written.
"$BIN" -q EN NL big.txt full.txt >/dev/null
"$BIN" -q --review=/dev/full EN NL big.txt new.txt >out.txt 2>err.txt
expect_status 101 $? "page of a long text on a full device"
[ "$(stat -c %s new.txt)" -lt "$(stat -c %s full.txt)" ] || fail "page on a full device: the run went on to the end"

# The page replaces an old one only once the run has succeeded; a run that
# fails leaves the old one and no temporary file.
echo old >page.html
"$BIN" -q --review=page.html EN NL missing.txt new.txt >/dev/null 2>&1
[ "$(cat page.html)" = old ] || fail "failed run: the old page was replaced"
ls ./*.lexivert-* >/dev/null 2>&1 && fail "failed run: a temporary file was left"
# A signal that ends the run leaves neither temporary file, the list's nor the page's.
mkfifo in.fifo
{ cat small.txt; exec sleep 30; } >in.fifo &
holder=$!
"$BIN" -q --unknown=list2.txt --review=page2.html EN NL - new.txt <in.fifo &
pid=$!
tries=0
until [ "$(ls ./*.lexivert-* 2>/dev/null | wc -l)" = 2 ] || [ "$tries" -ge 500 ]; do
  tries=$((tries + 1))
  sleep 0.01
done
[ "$tries" -lt 500 ] || fail "signal: the two temporary files were not made"
kill -TERM "$pid"
wait_at_most 10 "$pid" "TERM"
expect_status 143 $? "TERM"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
ls ./*.lexivert-* >/dev/null 2>&1 && fail "signal: a temporary file was left: $(ls ./*.lexivert-*)"

[ -n "$py" ] || { echo "skipped: the HTML checks need python3-html5lib"; finish; exit 77; }
finish
