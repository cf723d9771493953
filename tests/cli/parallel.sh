# GNU parallel cuts a text at line ends into blocks, runs lexivert on each
# and puts the translations back in order: the result is byte for byte the
# translation of one run.
#   bash parallel.sh BINARY crlf|lf
source "$(dirname "$0")/lib.sh"
mode=${2:-crlf}
if ! command -v parallel >/dev/null; then
  echo "skipped: GNU parallel is not installed (scripts/run-tests installs it)"
  exit 77
fi
case $mode in
  crlf) recend='\r\n' ;;
  lf) recend='\n' ;;
  *)
    echo "usage: parallel.sh BINARY crlf|lf"
    exit 2
    ;;
esac
g++ -O2 -o gen "$HERE/../../bench/gen.cpp" || exit 1
./gen dict 10000 >dictiona.txt
./gen text 20000000 >text.txt
if [ "$mode" = lf ]; then
  mv text.txt crlf.txt
  tr -d '\r' <crlf.txt >text.txt
fi

# split_run OPTION...: one run and a run split by parallel, compared.
split_run() {
  [ "$(parallel --will-cite --pipe --recend "$recend" --block 4M wc -c <text.txt | wc -l)" -ge 4 ] ||
    fail "parallel did not cut the text into blocks"
  "$BIN" -q "$@" EN NL text.txt one.txt >one.console 2>&1
  expect_status 0 $? "one run ($*)"
  parallel --will-cite --pipe --keep-order --recend "$recend" --block 4M "$BIN" -q "$@" EN NL - - \
    <text.txt >many.txt 2>many.err
  expect_status 0 $? "parallel ($*)"
  [ -s one.txt ] || fail "one run ($*): no output"
  cmp -s one.txt many.txt || fail "parallel ($*): the output differs from one run's"
  [ -s many.err ] && fail "parallel ($*): standard error holds [$(head -c 200 many.err)]"
}

if [ "$mode" = lf ]; then split_run --eol=lf; else split_run; fi
finish
