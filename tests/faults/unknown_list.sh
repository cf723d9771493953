# The unknown-word list takes its place whole, and only its own: a device or
# a pipe it names is written as it is, a link keeps pointing at the file that
# the list replaces, a run refused for the list leaves no new output, and a
# run ended by a signal leaves no temporary list.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
printf 'The zebra and the house.\r\n' >in.txt

# A device node is written to, never replaced by a regular file.
if mknod full.dev c 1 7 2>/dev/null; then
  "$BIN" -q --unknown=full.dev EN NL in.txt out.txt 2>err.txt
  expect_status 101 $? "list on a full device"
  [ -c full.dev ] || fail "list on a device: the node was replaced by a regular file"
else
  echo "skipped: mknod needs root; the device node was not tried"
fi

# A link to standard output: the list goes down the pipe and the link stays.
ln -s /proc/self/fd/1 stdout.lnk
"$BIN" -q --unknown=stdout.lnk EN NL in.txt out.txt >list.txt 2>err.txt
expect_status 0 $? "list on a link to standard output"
[ -L stdout.lnk ] || fail "list on a link to standard output: the link was replaced"
grep -q '^zebra' list.txt || fail "list on a link to standard output: the list did not come down the pipe"

# A link to a regular file: that file is replaced and the link still names it.
echo old >target.txt
ln -s target.txt file.lnk
"$BIN" -q --unknown=file.lnk EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list on a link to a file"
[ -L file.lnk ] || fail "list on a link to a file: the link was replaced"
grep -q '^zebra' target.txt || fail "list on a link to a file: the file it names does not hold the list"

# A name as long as a name may be still has room for the temporary one.
long=$(printf 'u%.0s' $(seq 250))
"$BIN" -q --unknown="$long" EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list with a 250-byte name"
grep -q '^zebra' "$long" || fail "list with a 250-byte name: not written"

# A link to a file not there yet: the file is made and the link stays.
ln -s later.txt later.lnk
"$BIN" -q --unknown=later.lnk EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list on a link to a file not there yet"
[ -L later.lnk ] || fail "list on a link to a file not there yet: the link was replaced"
grep -q '^zebra' later.txt || fail "list on a link to a file not there yet: the file it names does not hold the list"

# A list that turns out to be a new output by another name is refused once
# the output is made; the output's name, a link here, is left alone.
rm -f made.txt
ln -s made.txt out.lnk
"$BIN" -q -f EN -t NL -o out.lnk --unknown=made.txt in.txt 2>err.txt
expect_status 2 $? "list that is the output made through a link"
[ -L out.lnk ] || fail "list that is the output made through a link: the link was removed"
"$BIN" -q --unknown=./new2.txt EN NL in.txt new2.txt 2>err.txt
expect_status 2 $? "list that is the new output by another name"

# A list named - is a file of that name, beside an output on standard output;
# with standard output sent to that same file, it is refused.
"$BIN" -q --unknown=- EN NL in.txt - >out.txt 2>err.txt
expect_status 0 $? "list named - beside standard output"
grep -q '^zebra' ./- || fail "list named -: not written to the file -"
grep -q 'zebra' out.txt || fail "list named -: the translation did not reach standard output"
"$BIN" -q --unknown=- EN NL in.txt - >./- 2>err.txt
expect_status 2 $? "list named - that is standard output's file"
rm -f ./-

# With the console on standard error (the output on standard output), a
# refusal or failure of the list comes after the console lines before it.
for list in in.txt missing/u.txt; do
  "$BIN" --unknown="$list" EN NL in.txt - 2>&1 >/dev/null | tail -n 1 | grep -q "^lexivert: .*unknown-word list $list" ||
    fail "list $list: its message came before the console lines in a shared stream"
done

# Refused, or not writable: no new output is left behind. A name too long
# for its folder is told before the output is made, not at the rename.
too_long=$(printf 'v%.0s' $(seq 256))
for list in in.txt missing/u.txt "$too_long"; do
  rm -f new.txt
  "$BIN" -q --unknown="$list" EN NL in.txt new.txt 2>err.txt
  status=$?
  [ "$status" = 0 ] && fail "list $list: status 0"
  [ -e new.txt ] && fail "list $list: a new output was left (status $status)"
done
expect_status 2 "$(
  "$BIN" -q --unknown=in.txt EN NL in.txt new.txt 2>/dev/null
  echo $?
)" "list that is the input"

# A list named as the output, which is not there yet: refused, and no empty
# output left behind.
rm -f fresh.txt
"$BIN" -q --unknown=fresh.txt EN NL in.txt fresh.txt >/dev/null 2>err.txt
expect_status 2 $? "list named as an output not there yet"
[ -e fresh.txt ] && fail "list named as an output not there yet: an output was left"

# A signal that ends the run removes the temporary list.
mkfifo in.fifo
for sig in TERM USR1; do
  { cat in.txt; exec sleep 30; } >in.fifo &
  holder=$!
  "$BIN" -q --unknown=list.txt EN NL - out.txt <in.fifo &
  pid=$!
  sleep 0.5
  kill -"$sig" "$pid"
  wait_at_most 10 "$pid" "$sig with a list"
  kill -KILL "$holder" 2>/dev/null  # KILL: a copy of this shell not yet become sleep would run its EXIT trap on TERM
  wait "$holder" 2>/dev/null
  ls list.txt.lexivert-* >/dev/null 2>&1 && fail "$sig with a list: the temporary list was left"
done

# The temporary list has no name until it is complete: not even SIGKILL,
# while the run waits for more input, leaves one behind; nor does an ending
# signal at a random moment of a short run.
{ cat in.txt; exec sleep 30; } >in.fifo &
holder=$!
"$BIN" -q --unknown=list.txt EN NL - out.txt <in.fifo &
pid=$!
sleep 0.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null
kill -KILL "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
ls ./*.lexivert-* >/dev/null 2>&1 && fail "KILL with a list: the temporary list was left"
# A new list is linked straight into place; one that replaces an older one
# takes a temporary name just before the rename, with every signal held but
# SIGKILL, which no process can hold.
# The signal waits for the program itself: a TERM that meets the copy of this
# shell that is about to become it would run this shell's EXIT trap there.
shell_exe=$(readlink /proc/$$/exe)
for round in $(seq 60); do
  if ((round % 2)); then sig=TERM; else sig=KILL && rm -f new_list.txt; fi
  "$BIN" -q --unknown="$( [ $sig = KILL ] && echo new_list.txt || echo list.txt)" EN NL in.txt out.txt 2>/dev/null &
  pid=$!
  until [ "$(readlink /proc/$pid/exe 2>/dev/null)" != "$shell_exe" ]; do :; done
  sleep "0.00$((RANDOM % 10))"
  kill -$sig "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
ls ./*.lexivert-* >/dev/null 2>&1 && fail "random TERM and KILL with a list: a temporary list was left"

# Once the list (and the review page) is in its place the run has
# succeeded: a break or a signal that comes while the report waits for a
# console nobody reads changes nothing but the report, in either form (the
# option form does not end by SIGINT then). The console's pipe is full
# before the run starts.
mkfifo console.fifo
for form in positional option page; do
  for sig in INT TERM; do
    what="$sig after the list ($form)"
    echo old >list.txt
    rm -f page.html
    exec 4<>console.fifo
    head -c 65536 /dev/zero >console.fifo
    case $form in
      positional) "$BIN" --unknown=list.txt EN NL in.txt out.txt >console.fifo & ;;
      option) "$BIN" --unknown=list.txt -f en -t nl in.txt -o out.txt 2>console.fifo & ;;
      page) "$BIN" --unknown=list.txt --review=page.html EN NL in.txt out.txt >console.fifo & ;;
    esac
    pid=$!
    for _ in $(seq 250); do
      grep -q '^zebra' list.txt && { [ $form != page ] || [ -e page.html ]; } && break
      sleep 0.02
    done
    grep -q '^zebra' list.txt || fail "$what: it was not put in place in 5 s"
    [ $form != page ] || [ -e page.html ] || fail "$what: the page was not put in place in 5 s"
    sleep 0.1
    kill -"$sig" "$pid"
    wait_at_most 10 "$pid" "$what"
    expect_status 0 $? "$what"
    exec 4<&-
  done
done
finish
