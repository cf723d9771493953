# Writes that fail must end the run with status 101 and no closing report.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 3000000 >big.txt
printf 'The house.\r\n' >small.txt

# A full disk, while translating (big) and only at the final write-out (small).
for input in big.txt small.txt; do
  "$BIN" EN NL "$input" /dev/full >console.txt
  expect_status 101 $? "/dev/full with $input"
  grep -q 'Runtime error 101 at write of /dev/full (No space left on device)\.' console.txt ||
    fail "/dev/full with $input: no runtime error naming the output"
  grep -q 'Time elapsed' console.txt && fail "/dev/full with $input: a closing report was written"
done

# A file-size limit that stops the output after some blocks; the write then
# fails with EFBIG since SIGXFSZ is ignored.
for blocks in 1 256 700 2000; do  # 1024-byte blocks; the output is about 3 MB
  rm -f out.txt
  (trap '' XFSZ; ulimit -f "$blocks"; exec "$BIN" EN NL big.txt out.txt) >console.txt
  expect_status 101 $? "limit of $blocks blocks"
  grep -q 'Runtime error 101 at write of out.txt (File too large)\.' console.txt ||
    fail "limit of $blocks blocks: no runtime error naming the output"
  grep -q 'Time elapsed' console.txt && fail "limit of $blocks blocks: a closing report was written"
  [ "$(stat -c %s out.txt)" -le $((blocks * 1024)) ] || fail "limit of $blocks blocks: output larger than the limit"
done
finish
