# On a terminal the banner is coloured, unless NO_COLOR is set; elsewhere no
# escape byte is ever written.
source "$(dirname "$0")/lib.sh"
if ! command -v script >/dev/null || ! script -qec true /dev/null >/dev/null 2>&1; then
  echo "skipped: no pseudo-terminal here (script from util-linux), so colours were not checked"
  exit 77
fi
esc=$'\x1b'
script -qec "'$BIN' --help" /dev/null >tty.txt </dev/null
grep -q "${esc}\[0;1;97mLexivert V1.1" tty.txt || fail "terminal: no bright white banner"
tail -c 4 tty.txt | grep -q "${esc}\[0m" || fail "terminal: colours not reset at the end"
NO_COLOR=1 script -qec "'$BIN' --help" /dev/null >nocolor.txt </dev/null
grep -q "$esc" nocolor.txt && fail "NO_COLOR: an escape byte was written"
"$BIN" --help >file.txt
grep -q "$esc" file.txt && fail "not a terminal: an escape byte was written"
finish
