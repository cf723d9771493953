# On a terminal the positional form's banner is coloured, unless NO_COLOR is
# set; elsewhere no escape byte is ever written.
source "$(dirname "$0")/lib.sh"
if ! command -v script >/dev/null || ! script -qec true /dev/null >/dev/null 2>&1; then
  echo "skipped: no pseudo-terminal here (script from util-linux), so colours were not checked"
  exit 77
fi
esc=$'\x1b'
cp "$FIXTURES/dictiona.txt" .
printf 'The house.\r\n' >in.txt
run="'$BIN' EN NL in.txt out.txt"
script -qec "$run" /dev/null >tty.txt </dev/null
grep -q "${esc}\[0;1;97mLexivert V1.1" tty.txt || fail "terminal: no bright white banner"
tail -c 4 tty.txt | grep -q "${esc}\[0m" || fail "terminal: colours not reset at the end"
NO_COLOR=1 script -qec "$run" /dev/null >nocolor.txt </dev/null
grep -q "$esc" nocolor.txt && fail "NO_COLOR: an escape byte was written"
"$BIN" EN NL in.txt out.txt >file.txt
grep -q "$esc" file.txt && fail "not a terminal: an escape byte was written"
finish
