# A file that holds more than its size tells, as those of /proc do (size 0),
# is read only as far as its size; the run says that it did not reach the end
# of the file, as for one that grew, and fails, rather than call a partial
# translation whole. Named, or on standard input.
source "$(dirname "$0")/lib.sh"
if ! [ -r /proc/version ] || [ "$(stat -c %s /proc/version)" != 0 ]; then
  echo "skipped: no /proc file of size 0 here"
  exit 77
fi
cp "$FIXTURES/../../examples/dictiona.txt" .
"$BIN" EN NL /proc/version out.txt >console.txt
expect_status 1 $? "named /proc file"
expect_tail console.txt 'Translated %%0.0\r\nEnd of file not reached\r\n' "named /proc file"
"$BIN" -q EN NL - out.txt </proc/version >console.txt
expect_status 1 $? "/proc file on standard input"
expect_tail console.txt 'End of file not reached\r\n' "/proc file on standard input"
# A file read to its end is not touched by the look past it.
printf 'The house.\r\n' >in.txt
"$BIN" -q EN NL in.txt out.txt >console.txt
expect_status 0 $? "a plain file"
[ -s console.txt ] && fail "a plain file: console not empty"
finish
