# Shared by the command-line tests: the fault tests' folder and checks, and
# exact comparisons of whole streams. Each test is run as: bash TEST.sh BINARY
source "$(dirname "${BASH_SOURCE[0]}")/../faults/lib.sh"

# same FILE FORMAT WHAT: FILE holds exactly the bytes of printf FORMAT, with
# the elapsed-time figure read as "*".
same() {
  printf "$2" >"$WORK/want.bin"
  mask_time "$1" >"$WORK/got.bin"
  cmp -s "$WORK/want.bin" "$WORK/got.bin" ||
    fail "$3: $1 holds [$(od -An -c "$WORK/got.bin" | tr -s ' \n' ' ')], expected [$(od -An -c "$WORK/want.bin" | tr -s ' \n' ' ')]"
}

# check WHAT STATUS WANT_STATUS STDOUT STDERR: the status, and out.txt and
# err.txt as printf formats.
check() {
  expect_status "$3" "$2" "$1"
  same out.txt "$4" "$1: standard output"
  same err.txt "$5" "$1: standard error"
}
