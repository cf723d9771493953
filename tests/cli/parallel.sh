# GNU parallel cuts a text at line ends into blocks, runs lexivert on each
# and puts the translations back in order: with the README's command the
# result is byte for byte the translation of one run, for large texts and
# for small random ones rich in CR and LF.
#   bash parallel.sh BINARY crlf|lf
source "$(dirname "$0")/lib.sh"
mode=${2:-crlf}
if ! command -v parallel >/dev/null; then
  echo "skipped: GNU parallel is not installed (scripts/run-tests installs it)"
  exit 77
fi
case $mode in
  crlf) recend='(?<!\r)\r\n' ;;  # a CR LF after a CR is inside a word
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
  [ "$(parallel --will-cite --pipe --regexp --recend "$recend" --block 4M wc -c <text.txt | wc -l)" -ge 4 ] ||
    fail "parallel did not cut the text into blocks"
  "$BIN" -q "$@" EN NL text.txt one.txt >one.console 2>&1
  expect_status 0 $? "one run ($*)"
  parallel --will-cite --pipe --keep-order --regexp --recend "$recend" --block 4M "$BIN" -q "$@" EN NL - - \
    <text.txt >many.txt 2>many.err
  expect_status 0 $? "parallel ($*)"
  [ -s one.txt ] || fail "one run ($*): no output"
  cmp -s one.txt many.txt || fail "parallel ($*): the output differs from one run's"
  [ -s many.err ] && fail "parallel ($*): standard error holds [$(head -c 200 many.err)]"
}

if [ "$mode" = lf ]; then split_run --eol=lf; else split_run; fi

# Random texts of words, blanks, CRs and LFs in runs, cut into many small
# blocks: the cut never lands where one run would join or split differently.
# The sample dictionary knows these words: a word joined to a line end then
# reads differently.
cp "$FIXTURES/dictiona.txt" sample.txt
eol=(-d sample.txt)
[ "$mode" = lf ] && eol+=(--eol=lf)
for seed in 1 2 3 4 5 6; do
  awk -v seed=$seed 'BEGIN {
    srand(seed)
    n = split("house|the|big|Hello|x|\r|\n|\r\n|\r\n|\r\r\n|\r\r\r\n|\n\r|.|,", part, "|")
    part[5] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    for (i = 0; i < 30000; i++) { printf "%s", part[int(rand() * n) + 1]; if (rand() < 0.3) printf " " }
  }' >rich.txt
  "$BIN" -q "${eol[@]}" EN NL rich.txt one.txt >/dev/null 2>&1
  expect_status 0 $? "seed $seed: one run"
  parallel --will-cite --pipe --keep-order --regexp --recend "$recend" --block 3k "$BIN" -q "${eol[@]}" EN NL - - \
    <rich.txt >many.txt 2>many.err
  expect_status 0 $? "seed $seed: parallel [$(grep -av '^Error: linefeed' many.err | head -c 300)]"
  [ "$(parallel --will-cite --pipe --regexp --recend "$recend" --block 3k wc -c <rich.txt | wc -l)" -ge 20 ] ||
    fail "seed $seed: parallel did not cut the text into many blocks"
  cmp -s one.txt many.txt || fail "seed $seed: parallel's output differs from one run's ($(cmp one.txt many.txt 2>&1))"
done
finish
