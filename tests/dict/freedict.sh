# from-freedict with Debian's FreeDict databases: a real dictionary, which
# lexivert --check finds nothing in but shadowing, and which translates.
source "$(dirname "$0")/lib.sh"
have_freedict || { echo "SKIP: dict-freedict-nld-eng and dict-freedict-nld-fra are not installed"; exit 77; }

"$DICT" from-freedict nld-eng nld-fra >alone.txt 2>alone.err
expect_status 0 $? "from-freedict nld-eng nld-fra"
no_warning_but_shadowing alone.txt "FreeDict alone"
rows=$("$BIN" --check -d alone.txt | sed -n 's/^alone.txt: \([0-9]*\) rows.*/\1/p')
[ "${rows:-0}" -gt 5000 ] || fail "FreeDict alone: ${rows:-no} rows, expected more than 5000"
# The rows are all there is, after the directive of character columns (its
# accented terms need them) and one comment.
[ "$(head -n 1 alone.txt)" = $';lexivert: utf-8\r' ] || fail "FreeDict alone: no utf-8 directive first"
[ "$(sed -n 2p alone.txt | head -c 1)" = ";" ] || fail "FreeDict alone: no comment second"
[ "$(grep -c -v '^;' alone.txt)" = "$rows" ] || fail "FreeDict alone: lines other than rows and comments"
grep -qE "^lexivert-dict: read [0-9]+ headwords of nld-eng, [0-9]+ headwords of nld-fra \([0-9]+ distinct\)$" alone.err ||
  fail "the summary names no headwords read: $(cat alone.err)"
grep -qE "^lexivert-dict: wrote $rows rows: $rows new$" alone.err || fail "the summary's rows: $(cat alone.err)"
grep -q "multi-byte" alone.err && fail "utf-8 columns, yet multi-byte terms left out: $(cat alone.err)"
grep -qE "^lexivert-dict: skipped [0-9]+ headwords:$" alone.err || fail "no count of skipped headwords"
# Accented rows are in, lined up by characters, and translate.
grep -q $'^café            café            caf' alone.txt || grep -qP '^\S*[^\x00-\x7f]' alone.txt ||
  fail "FreeDict alone: no row with an accented term"
# FreeDict's ligature ij (U+0133) is spelled out, as Dutch text spells it.
LC_ALL=C grep -q $'\xc4\xb3' alone.txt && fail "FreeDict alone: a term with the ligature ij: $(LC_ALL=C grep -m1 $'\xc4\xb3' alone.txt)"
printf 'IJs.\n' | "$BIN" -q -f nl -t fr -d alone.txt >ij.txt
same_bytes ij.txt 'Glace.\n' "a Dutch word of nld-eng's written with the ligature"
printf 'De \xc3\xa9\xc3\xa9n kat.\n' >u.txt
"$BIN" -q -f nl -t en -d alone.txt <u.txt >u.en.txt
expect_status 0 $? "translated with accented rows"
same_bytes u.en.txt 'The one cat.\n' "an accented Dutch word found"

# --text=bytes: byte columns, multi-byte terms left out and counted.
"$DICT" from-freedict --text=bytes nld-eng nld-fra >bytes.txt 2>bytes.err
expect_status 0 $? "from-freedict --text=bytes"
no_warning_but_shadowing bytes.txt "FreeDict in byte columns"
LC_ALL=C grep -q $'[\x80-\xff]' bytes.txt && fail "--text=bytes: a multi-byte character written"
[ "$(head -c 1 bytes.txt)" = ";" ] && [ "$(head -n 1 bytes.txt)" != $';lexivert: utf-8\r' ] ||
  fail "--text=bytes: no plain comment first"
grep -qE "^  [0-9]+	headword with a multi-byte character$" bytes.err || fail "no count of multi-byte headwords: $(cat bytes.err)"
grep -q "^lexivert-dict: terms with a multi-byte character (such as é) are left out while the dictionary's columns count bytes$" bytes.err ||
  fail "--text=bytes: the summary does not say why: $(cat bytes.err)"

# The sample first: its lines as they are, then rows for the headwords it lacks.
"$DICT" from-freedict --base "$SAMPLE" nld-eng nld-fra >built.txt 2>built.err
expect_status 0 $? "from-freedict --base"
cmp -s -n "$(wc -c <"$SAMPLE")" "$SAMPLE" built.txt || fail "--base: the sample is not the start of the dictionary"
tail -c +"$(($(wc -c <"$SAMPLE") + 1))" built.txt >added.txt
no_warning_but_shadowing added.txt "the rows after the sample"
grep -qE "^  [0-9]+	already in the base dictionary$" built.err || fail "--base: no count of headwords in the base"
# No headword of the sample comes again.
cut -c1-16 added.txt | tr -d ' ' | sort >added.heads
tr -d '\r' <"$SAMPLE" | grep -v '^;' | cut -c1-16 | tr -d ' ' | sort -u >sample.heads
[ -z "$(comm -12 added.heads sample.heads)" ] || fail "--base: headwords of the sample added again: $(comm -12 added.heads sample.heads | head -3)"

# -o writes the same bytes.
"$DICT" from-freedict -o out.txt --base="$SAMPLE" nld-eng nld-fra 2>/dev/null
expect_status 0 $? "from-freedict -o"
cmp -s out.txt built.txt || fail "-o: not the bytes of standard output"

# A sentence the sample does not know, and then does.
printf 'De kikker en de muis zien de wolk.\r\n' >s.txt
"$BIN" -q -f nl -t en -d built.txt s.txt s.en.txt
same_bytes s.en.txt 'The frog and the mouse see the cloud.\r\n' "translated with the built dictionary"
"$BIN" -q -f nl -t en -d "$SAMPLE" s.txt s.en.txt
same_bytes s.en.txt 'The kikker and the muis see the wolk.\r\n' "translated with the sample"

# Another pivot, where its databases are installed.
if [ -f "$DICTD/freedict-fra-nld.index" ] && [ -f "$DICTD/freedict-fra-eng.index" ]; then
  "$DICT" from-freedict -p fra fra-nld fra-eng >fra.txt 2>/dev/null
  expect_status 0 $? "from-freedict -p fra"
  no_warning_but_shadowing fra.txt "pivot French"
fi
finish
