# Shared by the tests of lexivert-dict: the fault tests' folder and checks.
# Each test is run as: bash TEST.sh LEXIVERT LEXIVERT_DICT
DICT=$(realpath "$2")  # before the folder changes
source "$(dirname "${BASH_SOURCE[0]}")/../faults/lib.sh"
SAMPLE=$HERE/../../examples/dictiona.txt

# The FreeDict databases the tests read, as Debian installs them.
DICTD=/usr/share/dictd
have_freedict() {
  [ -f "$DICTD/freedict-nld-eng.index" ] && [ -f "$DICTD/freedict-nld-fra.index" ]
}

# same_bytes FILE WANT WHAT: FILE holds exactly the bytes of printf WANT.
same_bytes() {
  printf "$2" >"$WORK/want.bin"
  cmp -s "$WORK/want.bin" "$1" ||
    fail "$3: $1 holds [$(od -An -c "$1" | tr -s ' \n' ' ' | head -c 600)], expected [$(od -An -c "$WORK/want.bin" | tr -s ' \n' ' ')]"
}

# no_warning_but_shadowing DICT WHAT: lexivert --check finds nothing in DICT
# but rows that an earlier row shadows.
no_warning_but_shadowing() {
  "$BIN" --check -d "$1" >"$WORK/check.txt"
  local others
  others=$(grep -v ' is shadowed by line [0-9]*$' "$WORK/check.txt" | grep -v "^$1: [0-9]* rows, [0-9]* warnings\?$")
  [ -z "$others" ] || fail "$2: --check finds more than shadowing: $(echo "$others" | head -5)"
}
