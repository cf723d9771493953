# A dictionary big enough that words are looked up in batches (its index no
# longer fits a core's cache) translates exactly as the few rows that match
# do alone: the same output and the same unknown-word list, in both kinds of
# text and with capitals kept.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" small.txt
# 70,000 more rows whose terms no word of the text matches, after the
# fixture's rows so that the first rows still win.
cp small.txt big.txt
awk 'BEGIN {
  for (i = 0; i < 70000; i++) {
    t = ""; n = i
    for (k = 0; k < 5; k++) { t = t sprintf("%c", 97 + n % 26); n = int(n / 26) }
    printf "%-16s%-16s%-16s\r\n", "qz" t "nl", "qz" t "fr", "qz" t "en"
  }
}' >>big.txt
# About 60 KB of words the fixture has and has not, capitals, punctuation,
# digits and line ends.
for i in $(seq 1 400); do
  printf 'The house, HOUSE and Hello world %d times; unknown%d words x%d.\r\n' "$i" "$((i % 37))" "$((i % 5))"
  printf 'hello WORLD the the house-good/well (%d) Zebra zebra\r\n' "$i"
done >crlf.txt
tr -d '\r' <crlf.txt >lf.txt
[ "$(wc -c <big.txt)" -gt 3000000 ] || fail "the big dictionary is too small to be looked up in batches"

for eol in crlf lf; do
  for case in fold keep; do
    what="--eol=$eol --case=$case"
    for dict in small big; do
      "$BIN" -q -d "$dict.txt" --eol=$eol --case=$case --unknown="unknown.$dict" -t nl "$eol.txt" "out.$dict" \
        >console.txt 2>&1
      expect_status 0 "$?" "$what, $dict dictionary"
    done
    cmp -s out.small out.big || fail "$what: the big dictionary's output differs"
    cmp -s unknown.small unknown.big || fail "$what: the big dictionary's unknown-word list differs"
    [ -s out.big ] || fail "$what: no output"
  done
done
finish
