# An output that names the input or the dictionary, by any path, is refused
# and both files stay as they were.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
printf 'The house.\r\n' >in.txt
mkdir sub
ln in.txt in.hard
ln -s in.txt in.soft
ln -s ../dictiona.txt sub/dict.soft
ln dictiona.txt dict.hard
cp in.txt in.orig
cp dictiona.txt dict.orig
check() {  # OUTPUT MESSAGE
  "$BIN" EN NL in.txt "$1" >console.txt
  expect_status 2 $? "output $1"
  expect_tail console.txt "Output: $1$2\r\n" "output $1"
  cmp -s in.txt in.orig || fail "output $1: the input changed"
  cmp -s dictiona.txt dict.orig || fail "output $1: the dictionary changed"
}
for name in in.txt ./in.txt "$WORK/in.txt" in.hard in.soft sub/../in.txt; do
  check "$name" 'Abort: Input and output are the same file !'
done
for name in dictiona.txt ./dictiona.txt dict.hard sub/dict.soft; do
  check "$name" 'Abort: Output would overwrite the dictionary !'
done
# A read-only input is refused by identity, not by its permissions.
chmod 444 in.txt
check in.hard 'Abort: Input and output are the same file !'
finish
