# add: the unknown-word list of a run, filled in by hand, makes the next run
# find those words; a list that cannot be added leaves the dictionary as it was.
source "$(dirname "$0")/lib.sh"
cp "$SAMPLE" dictiona.txt
printf 'The zebra and the yak see a quagga.\r\n' >in.txt
"$BIN" -q --unknown=missing.txt -f en -t nl in.txt out.txt
expect_status 0 $? "the first run"
same_bytes out.txt 'De zebra en de yak zien een quagga.\r\n' "the first run's output"
# The Dutch terms typed after the counts; quagga left without one.
awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "zebra" { $3 = "zebra" } $1 == "yak" { $3 = "jak" } { print }' missing.txt >filled.txt
printf 'house\t1\thuis\n' >>filled.txt
cp dictiona.txt before.txt
"$DICT" add dictiona.txt filled.txt >add.out 2>add.err
expect_status 0 $? "add"
[ -s add.out ] && fail "add wrote to standard output"
same_bytes add.err "filled.txt:5:1: \"house\" is there already (line 222); left alone\nlexivert-dict: added 2 rows to dictiona.txt; 1 left alone; 1 without a term\nlexivert-dict: the new rows have no French term: fill it in, or translating into French deletes those words\n" "add's messages"
cmp -s -n "$(wc -c <before.txt)" before.txt dictiona.txt || fail "add: the old lines are not kept as they were"
tail -c +"$(($(wc -c <before.txt) + 1))" dictiona.txt >new.txt
same_bytes new.txt 'zebra                           zebra\r\njak                             yak\r\n' "the added rows"
"$BIN" -q -f en -t nl in.txt out.txt
same_bytes out.txt 'De zebra en de jak zien een quagga.\r\n' "the next run"
"$BIN" EN NL in.txt out.txt | tr -d '\r' | grep -q '^Lines processed: 1, Words: 8 found: 7$' || fail "the next run's count"

# A plain list with -f and -t.
printf 'quagga\tkwagga\n' >plain.tsv
"$DICT" add -f EN -t nl dictiona.txt plain.tsv 2>/dev/null
expect_status 0 $? "add -f -t"
"$BIN" -q -f en -t nl in.txt out.txt
same_bytes out.txt 'De zebra en de jak zien een kwagga.\r\n' "after add -f -t"

# Whole rows, as to-tsv writes them, the key in Dutch.
printf 'nl\tfr\ten\n; new\nemoe\t\xc3\xa9mou\temu\nstruisvogel\tautruche\tostrich\njak\tyack\tyak\n' >rows.tsv
"$DICT" add dictiona.txt rows.tsv 2>err.txt
expect_status 0 $? "add of whole rows"
same_bytes err.txt 'rows.tsv:5:1: "jak" is there already (line 383); left alone\nlexivert-dict: added 1 row to dictiona.txt; 1 left alone; 1 with a multi-byte character, left out while the dictionary'"'"'s columns count bytes\n' "add of whole rows"
tail -n 1 dictiona.txt | same_bytes /dev/stdin 'struisvogel     autruche        ostrich\r\n' "the whole row added"

# A list with a line that cannot be added: status 1, the line told, nothing changed.
cp dictiona.txt before.txt
printf 'emu\temoe\nostrich\tstruis vogel\n' >bad.tsv
"$DICT" add -f en -t nl dictiona.txt bad.tsv 2>err.txt
expect_status 1 $? "add of a bad list"
same_bytes err.txt 'bad.tsv:2:9: the Dutch term "struis vogel" is not one word, so its row could never match\n' "add of a bad list"
cmp -s before.txt dictiona.txt || fail "a failed add changed the dictionary"
[ -z "$(ls -A | grep lexivert-)" ] || fail "a temporary file was left: $(ls -A)"
# The dictionary replaced keeps its permissions.
chmod 600 dictiona.txt
printf 'emu\temoe\n' >ok.tsv
"$DICT" add -f en -t nl dictiona.txt ok.tsv 2>/dev/null
[ "$(stat -c %a dictiona.txt)" = 600 ] || fail "add: the mode became $(stat -c %a dictiona.txt)"
# Standard output that is DICT or LIST: refused before either is read. With
# ">" the shell has emptied DICT already, and the rows alone would replace it.
printf 'gnoe\tgnu\n' >gnu.tsv
cp dictiona.txt before.txt
for target in dictiona.txt gnu.tsv; do
  cp gnu.tsv gnu.before
  "$DICT" add -f nl -t en dictiona.txt gnu.tsv >>"$target" 2>err.txt
  expect_status 2 $? "add with standard output $target"
  same_bytes err.txt "lexivert-dict: standard output is $target, the file to read; add replaces DICT itself, with nothing on standard output\n" "add with standard output $target"
  cmp -s before.txt dictiona.txt && cmp -s gnu.before gnu.tsv || fail "add with standard output $target changed a file"
done
[ -z "$(ls -A | grep lexivert-)" ] || fail "a temporary file was left: $(ls -A)"
# A SIGINT once DICT is replaced, while its summary waits on a standard error
# nobody reads: status 0, which says DICT was replaced, as it was.
mkfifo err.fifo
exec 3<>err.fifo
head -c 65536 /dev/zero >&3  # the pipe full: the first message waits
printf 'okapi\tokapi\n' >okapi.tsv
cp dictiona.txt before.txt
"$DICT" add -f en -t nl dictiona.txt okapi.tsv 2>err.fifo &
pid=$!
tries=0
until ! cmp -s before.txt dictiona.txt; do
  tries=$((tries + 1))
  [ "$tries" -lt 500 ] || break
  sleep 0.01
done
sleep 0.1
kill -INT "$pid"
wait_at_most 3 "$pid" "add, after a SIGINT once DICT is replaced"
expect_status 0 $? "add, after a SIGINT once DICT is replaced"
tail -n 1 dictiona.txt | same_bytes /dev/stdin 'okapi                           okapi\r\n' "add, after a SIGINT once DICT is replaced"
exec 3>&-
[ -z "$(ls -A | grep lexivert-)" ] || fail "a temporary file was left: $(ls -A)"
finish
