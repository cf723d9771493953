# Writes that fail must end the run with status 101 and no closing report,
# and show no lone CR's line for bytes that were never written.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 3000000 >big.txt
printf 'The house.\r\n' >small.txt
# Lone CRs only, each after a delimiter: each "\r" of the output is one, and
# its line's place is just before it.
yes 'The old man and the young girl live in a small house.' | tr '\n' '\r' | head -c 3000000 >crs.txt

# no_report WHAT: the console has no closing report.
no_report() { grep -aq 'Time elapsed' console.txt && fail "$1: a closing report was written"; }

# A full disk, while translating (big) and only at the final write-out (small).
for input in big.txt small.txt crs.txt; do
  "$BIN" EN NL "$input" /dev/full >console.txt
  expect_status 101 $? "/dev/full with $input"
  grep -aq 'Runtime error 101 at write of /dev/full (No space left on device)\.' console.txt ||
    fail "/dev/full with $input: no runtime error naming the output"
  no_report "/dev/full with $input"
  grep -aq 'Error: linefeed' console.txt && fail "/dev/full with $input: a lone CR's line for bytes never written"
done

# A file-size limit that stops the output after some blocks. The program
# starts with SIGXFSZ as a shell leaves it: it ignores it itself, so the
# write fails with EFBIG.
for blocks in 1 256 700 2000; do  # 1024-byte blocks; the output is about 3 MB
  rm -f out.txt
  (ulimit -f "$blocks" && exec "$BIN" EN NL big.txt out.txt) >console.txt
  expect_status 101 $? "limit of $blocks blocks"
  grep -aq 'Runtime error 101 at write of out.txt (File too large)\.' console.txt ||
    fail "limit of $blocks blocks: no runtime error naming the output"
  no_report "limit of $blocks blocks"
  [ "$(stat -c %s out.txt)" -le $((blocks * 1024)) ] || fail "limit of $blocks blocks: output larger than the limit"
done

# The last write is the short one: the disk takes part of the final buffer,
# of the only write (a small output) or after twelve whole ones.
yes 'The house.' | sed 's/$/\r/' | head -c 3000 >three_kb.txt
"$BIN" EN NL big.txt whole.txt >/dev/null
whole_size=$(stat -c %s whole.txt)
last_limit=$((12 * 256 + 1))
[ $((last_limit * 1024)) -lt "$whole_size" ] && [ $((13 * 256 * 1024)) -gt "$whole_size" ] ||
  fail "the output of big.txt no longer ends in a thirteenth buffer"
for run in "three_kb.txt 1" "big.txt $last_limit"; do
  set -- $run
  rm -f out.txt
  (ulimit -f "$2" && exec "$BIN" EN NL "$1" out.txt) >console.txt
  expect_status 101 $? "short last write of $1"
  expect_tail console.txt 'Runtime error 101 at write of out.txt (File too large).\r\n' "short last write of $1"
  no_report "short last write of $1"
  [ "$(stat -c %s out.txt)" = $(($2 * 1024)) ] || fail "short last write of $1: $(stat -c %s out.txt) bytes written"
done

# An output longer than the limit: the writes over its old bytes stop at the
# limit all the same, and what is left is the translation's start alone.
head -c 4000000 /dev/zero | tr '\0' '#' >out.txt
(ulimit -f 700 && exec "$BIN" EN NL big.txt out.txt) >console.txt
expect_status 101 $? "limit over a longer old output"
size=$(stat -c %s out.txt)
[ "$size" -le $((700 * 1024)) ] || fail "limit over a longer old output: $size bytes left"
cmp -s out.txt <(head -c "$size" whole.txt) || fail "limit over a longer old output: not the translation's start"

# lines_fit WHAT FILE: the lone CRs' lines shown are at most those whose
# place lies in the bytes FILE holds, and at least those of its first write.
lines_fit() {
  local shown in_file first
  shown=$(grep -ac 'Error: linefeed' console.txt)
  in_file=$(tr -cd '\r' <"$2" | wc -c)
  first=$(head -c $((256 * 1024)) "$2" | tr -cd '\r' | wc -c)
  [ "$shown" -le $((in_file + 1)) ] || fail "$1: $shown lines shown, $in_file lone CRs written"
  [ "$shown" -ge "$first" ] || fail "$1: $shown lines shown, $first lone CRs in the first write"
}

# A disk that fills up in the middle of the output: a small tmpfs when this
# may mount one, else a file-size limit.
mkdir disk
if mount -t tmpfs -o size=600k tmpfs disk 2>/dev/null; then
  trap 'umount "$WORK/disk"; chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
  "$BIN" EN NL crs.txt disk/out.txt >console.txt
  expect_status 101 $? "a full disk"
  grep -aq 'Runtime error 101 at write of disk/out.txt (No space left on device)\.' console.txt ||
    fail "a full disk: no runtime error naming the output"
else
  echo "no tmpfs here: a file-size limit stands for the full disk"
  (ulimit -f 600 && exec "$BIN" EN NL crs.txt disk/out.txt) >console.txt
  expect_status 101 $? "a file-size limit"
fi
[ "$(stat -c %s disk/out.txt)" -gt $((256 * 1024)) ] || fail "a full disk: less than one buffer written"
no_report "a full disk"
lines_fit "a full disk" disk/out.txt
for blocks in 300 700; do
  (ulimit -f "$blocks" && exec "$BIN" EN NL crs.txt out.txt) >console.txt
  expect_status 101 $? "lone CRs, limit of $blocks blocks"
  lines_fit "lone CRs, limit of $blocks blocks" out.txt
done

# Help, version and a dictionary's check are data on standard output: a
# write of them that fails is a failure, told on standard error.
printf 'huis            maison          house\r\n' >clean.txt
for args in "--help" "--version" "--check -d clean.txt"; do
  # shellcheck disable=SC2086
  "$BIN" $args >/dev/full 2>err.txt
  expect_status 101 $? "$args to a full disk"
  grep -q '^lexivert: write error' err.txt || fail "$args to a full disk: no message"
  # Closed, it has nowhere to go either.
  # shellcheck disable=SC2086
  "$BIN" $args >&- 2>err.txt
  expect_status 101 $? "$args with standard output closed"
  grep -q '^lexivert: write error' err.txt || fail "$args with standard output closed: no message"
done

# A standard stream closed when the run starts is no place for data: the
# translation is not written into the /dev/null put in its place.
printf 'The house.\r\n' >small.txt
"$BIN" -q EN NL small.txt - >&- 2>err.txt
expect_status 1 $? "standard output closed"
grep -q 'Invalid handle' err.txt || fail "standard output closed: no reason shown"
"$BIN" -q EN NL - out.txt <&- >console.txt
expect_status 1 $? "standard input closed"
grep -q 'Invalid handle' console.txt || fail "standard input closed: no reason shown"
finish
