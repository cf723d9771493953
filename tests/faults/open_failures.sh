# Files that cannot be opened are explained and leave nothing written; odd but
# valid names work.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/dictiona.txt" .
printf 'The house.\r\n' >in.txt

# run_expect ARGS... -- TAIL STATUS: the console must end with TAIL.
run_expect() {
  local args=()
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  "$BIN" "${args[@]}" >console.txt
  expect_status "$3" $? "${args[*]}"
  expect_tail console.txt "$2" "${args[*]}"
}

long=$(printf 'n%.0s' $(seq 300))
run_expect EN NL nofolder/in.txt -- 'Error opening Input file !\r\nPath not found (exist) !' 1
run_expect EN NL "$long" -- 'Error opening Input file !\r\nPath not found (exist) !' 1
run_expect EN NL in.txt "$long" -- "Output: ${long}Error opening Output file !\r\nPath not found (exist) !" 1
run_expect EN NL in.txt/x -- 'Error opening Input file !\r\nPath not found (exist) !' 1
# A missing file in the root folder: the folder is there, so the file is missing.
run_expect EN NL /nosuchfile.txt -- 'Error opening Input file !\r\nFile not found (exist) ! /nosuchfile.txt' 1
ln -s loop loop
run_expect EN NL loop -- 'Error opening Input file !\r\nPath not found (exist) !' 1
run_expect EN NL in.txt loop -- 'Output: loopError opening Output file !\r\nPath not found (exist) !' 1
[ -e nofolder ] && fail "a folder was created"

# A name with blanks and bytes above 127 is used as it is.
odd=$'my file \xc3\xa9t\xc3\xa9 \xff.txt'
cp in.txt "$odd"
"$BIN" EN NL "$odd" "$odd.out" >console.txt
expect_status 0 $? "name with blanks and high bytes"
[ "$(cat "$odd.out")" = $'De huis.\r' ] || fail "name with blanks: wrong output"

# Permissions need a user that root's rights do not cover.
if ! command -v setpriv >/dev/null || ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  echo "skipped: cannot run as nobody here, so the permission cases were not run"
  [ "$FAILED" = 0 ] && exit 77
  finish
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$BIN" "$@"; }
chmod 755 "$WORK"
mkdir open && chmod 777 open && cd open || exit 1
cp ../dictiona.txt ../in.txt .
chmod 644 dictiona.txt in.txt
printf 'x' >secret.txt && chmod 600 secret.txt
mkdir locked && chmod 555 locked
as_nobody EN NL secret.txt >console.txt
expect_status 1 $? "unreadable input"
expect_tail console.txt 'Error opening Input file !\r\nAccess denied' "unreadable input"
as_nobody EN NL in.txt locked/out.txt >console.txt
expect_status 1 $? "output in a read-only folder"
expect_tail console.txt 'Error opening Output file !\r\nAccess denied' "output in a read-only folder"
chmod 600 dictiona.txt
as_nobody >console.txt
expect_status 1 $? "unreadable dictionary"
expect_tail console.txt 'Error opening Dictionary file !\r\nAccess denied' "unreadable dictionary"
[ -e output.txt ] && fail "an output was created"

# Standard input that is the write end of a FIFO can never be read: refused
# at once, not waited on for ever.
rm -f output.txt
mkfifo wrong.fifo
{ sleep 0.3; exec cat wrong.fifo >/dev/null; } &
reader=$!
{ "$BIN" EN NL - output.txt 0>wrong.fifo >console.txt & wait_at_most 10 $! "standard input the write end of a FIFO"; }
expect_status 1 $? "standard input the write end of a FIFO"
expect_tail console.txt 'Error opening Input file !\r\nAccess denied' "standard input the write end of a FIFO"
wait "$reader" 2>/dev/null
# A device opened the wrong way round fails its first read, as it always did.
"$BIN" EN NL - output.txt 0>/dev/null >console.txt
expect_status 100 $? "standard input /dev/null opened for writing"
finish
