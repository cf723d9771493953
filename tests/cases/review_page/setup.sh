cp "$FIXTURES/dictiona.txt" .
# A row whose Dutch term holds what HTML must escape.
printf 'a&b<c>"d"       et              and\r\n' >>dictiona.txt
# Unknown words with capitals, one with & in it, a word longer than 16 bytes,
# delimiters that HTML escapes, a TAB, a control byte, a CR without its LF,
# UTF-8 (a letter, and a C1 control that a page may not hold) and bytes that
# are not UTF-8 (Latin-1 e acute, a lone continuation byte, a cut sequence).
printf 'The Zebra and AT&T: <big> "dog" Antidisestablishmentarianism\r\n' >input.txt
printf 'caf\xc3\xa9 caf\xe9 x\x80y \xe2\x82 tab\tbell\x01 c1\xc2\x85\rzebra.\r\n' >>input.txt
