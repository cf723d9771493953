# to-tsv then from-tsv gives back every dictionary byte for byte: those of
# the golden cases, the sample, and a dictionary made from FreeDict.
source "$(dirname "$0")/lib.sh"
CASES=$HERE/../cases
export FIXTURES

# round_trip FILE WHAT: through a pipe, and through files with -o.
round_trip() {
  "$DICT" to-tsv "$1" | "$DICT" from-tsv >back.txt
  local status=("${PIPESTATUS[@]}")
  [ "${status[*]}" = "0 0" ] || fail "$2: statuses ${status[*]}"
  cmp -s "$1" back.txt || fail "$2: not the same bytes back ($(cmp "$1" back.txt 2>&1 | head -1))"
  "$DICT" to-tsv -o words.tsv <"$1" && "$DICT" from-tsv -o back2.txt words.tsv || fail "$2: with -o, status $?"
  cmp -s "$1" back2.txt || fail "$2: not the same bytes back through files"
}

cases=0
for case_dir in "$CASES"/*/; do
  name=$(basename "$case_dir")
  rm -rf run && mkdir run
  [ -d "$case_dir/files" ] && cp -a "$case_dir/files/." run/
  [ -f "$case_dir/setup.sh" ] && (cd run && bash "$case_dir/setup.sh" >/dev/null 2>&1)
  # The dictionary the case reads: -d FILE, --dictionary=FILE, or dictiona.txt.
  dict=dictiona.txt
  if [ -f "$case_dir/args" ]; then
    prev=""
    while IFS= read -r arg; do
      [ "$prev" = -d ] && dict=$arg
      [[ $arg == --dictionary=* ]] && dict=${arg#--dictionary=}
      prev=$arg
    done <"$case_dir/args"
  fi
  [ -f "run/$dict" ] || continue
  round_trip "run/$dict" "case $name"
  cases=$((cases + 1))
done
[ "$cases" -gt 20 ] || fail "only $cases golden dictionaries found"
echo "$cases golden dictionaries"
round_trip "$SAMPLE" "the sample"
for f in "$FIXTURES"/check/*.txt; do round_trip "$f" "fixture $(basename "$f")"; done
if have_freedict; then
  "$DICT" from-freedict --base "$SAMPLE" nld-eng nld-fra >built.txt 2>/dev/null
  round_trip built.txt "a dictionary from FreeDict"
fi
# Bytes of every value, a binary file.
head -c 20000 "$DICT" >binary.bin
round_trip binary.bin "a binary file"
finish
