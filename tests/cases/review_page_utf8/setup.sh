# The review page of UTF-8 text, the option form's: an elision and the word
# after it told apart, accented capitals, a word of more than 16 characters
# with accents, an unknown accented word, French punctuation around words,
# the same text as the review page of bytes otherwise takes.
cp "$FIXTURES/utf8/dict_utf8.txt" dictiona.txt
printf 'L\xe2\x80\x99\xc3\xa9cole \xc2\xab\xc3\x89COLE\xc2\xbb, d\xc3\xa9veloppementalement\xc3\xa9 caf\xc3\xa9 & <l\x27eau>\r\n' >input.txt
printf 'caf\xe9 x\x80y \xe2\x82 Antidisestablishmentarianism.\r\n' >>input.txt
