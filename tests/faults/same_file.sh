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

# The output is opened without emptying it, and emptied only after it was
# compared with the input both by name and once open. A name flipped between
# the input and another file while runs start never empties the input.
chmod 644 in.txt
ln -s other.txt flip
(
  while :; do
    ln -s in.txt flip.new && mv -T flip.new flip
    ln -s other.txt flip.new && mv -T flip.new flip
  done
) 2>/dev/null &
flipper=$!
refused=0 translated=0
for _ in $(seq 300); do
  "$BIN" EN NL in.txt flip >console.txt
  status=$?
  case $status in
    0) translated=$((translated + 1)) ;;
    2) refused=$((refused + 1)) ;;
    *) fail "flipped name: status $status" ;;
  esac
  cmp -s in.txt in.orig || { fail "flipped name: the input changed"; cp in.orig in.txt; }
done
kill "$flipper"
wait "$flipper" 2>/dev/null
[ "$refused" -gt 0 ] && [ "$translated" -gt 0 ] || fail "flipped name: $refused refused, $translated translated"

# An output that is the input's own pipe is refused too: the run would feed
# itself its own translation and wait for the end of its input for ever.
cat in.txt | { "$BIN" -q EN NL - /proc/self/fd/0 >err.txt 2>&1 & wait_at_most 10 $! "output /proc/self/fd/0 of a piped input"; }
expect_status 2 $? "output /proc/self/fd/0 of a piped input"
cat in.txt | { "$BIN" -q EN NL - - >/proc/self/fd/0 2>err.txt & wait_at_most 10 $! "standard output into the input's pipe"; }
expect_status 2 $? "standard output into the input's pipe"
grep -q 'Abort: Input and output are the same file !' err.txt || fail "standard output into the input's pipe: no refusal shown"
finish
