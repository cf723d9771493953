# Every fast run LEXIVERT_SCAN names gives the default's output and console,
# on a text with lone CRs, CR CR LF, bare LFs, NULs, long words and words
# across the edges of 32 and 64 bytes; a name it does not know takes the default.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
{
  for ((i = 0; i < 3000; i++)); do
    printf 'The house%*s HELLO world.\r\n' $((i % 70)) ''
    [ $((i % 7)) = 0 ] && printf 'lone\rcr\r\r\nbare\nlf nul\0byte %s\r\n' "$(printf 'w%.0s' $(seq $((i % 40))))"
  done
} >in.txt
"$BIN" EN NL in.txt want.txt >want.con 2>&1 || fail "the default run failed"
mask_time want.con >want.masked
for scan in avx2 avx2-scalar portable avx512 other; do
  LEXIVERT_SCAN=$scan "$BIN" EN NL in.txt got.txt >got.con 2>&1 || fail "LEXIVERT_SCAN=$scan failed"
  cmp -s want.txt got.txt || fail "LEXIVERT_SCAN=$scan: the output differs from the default's"
  mask_time got.con | sed 's/got\.txt/want.txt/' | cmp -s want.masked - ||
    fail "LEXIVERT_SCAN=$scan: the console differs from the default's"
done
finish
