# An unknown-word list that replaces an older one keeps its permissions (and,
# for root, its owner and group): a list kept private stays private. It
# replaces no link. A list
# whose path is as long as a path may be (4095 bytes) still has room for its
# temporary name, and one a byte longer fails before any output is made.
source "$(dirname "$0")/lib.sh"
cp "$FIXTURES/../../examples/dictiona.txt" .
printf 'The zebra and the house.\r\n' >in.txt

for mode in 600 640 444; do
  echo old >list.txt
  chmod "$mode" list.txt
  "$BIN" -q --unknown=list.txt EN NL in.txt out.txt 2>err.txt
  expect_status 0 $? "list of mode $mode"
  grep -q '^zebra' list.txt || fail "list of mode $mode: not written"
  [ "$(stat -c %a list.txt)" = "$mode" ] || fail "list of mode $mode: now $(stat -c %a list.txt)"
done
# A list open to all stays so, whatever the umask says for new files.
echo old >open.txt
chmod 666 open.txt
(umask 077 && exec "$BIN" -q --unknown=open.txt EN NL in.txt out.txt 2>err.txt)
expect_status 0 $? "list of mode 666 under umask 077"
[ "$(stat -c %a open.txt)" = 666 ] || fail "list of mode 666 under umask 077: now $(stat -c %a open.txt)"
if [ "$(id -u)" = 0 ]; then
  echo old >theirs.txt
  chown 65534:65534 theirs.txt
  "$BIN" -q --unknown=theirs.txt EN NL in.txt out.txt 2>err.txt
  expect_status 0 $? "list of another owner"
  [ "$(stat -c %u:%g theirs.txt)" = 65534:65534 ] || fail "list of another owner: now $(stat -c %u:%g theirs.txt)"
fi

# An access list (ACL) of any size is kept, and the group it denies gains
# nothing from the mode: one of 600 users is over 4,096 bytes. ext4 keeps
# none that large; tmpfs does.
if command -v setfacl >/dev/null && command -v getfacl >/dev/null && shm=$(mktemp -d /dev/shm/lexivert.XXXXXX 2>/dev/null); then
  echo old >"$shm/acl.txt"
  chmod 640 "$shm/acl.txt"
  { for u in $(seq 20000 20600); do echo "u:$u:r"; done; echo "g::-"; } >acl.entries
  if setfacl -M acl.entries "$shm/acl.txt" 2>/dev/null; then
    want=$(getfacl -cp "$shm/acl.txt")
    "$BIN" -q --unknown="$shm/acl.txt" EN NL in.txt out.txt 2>err.txt
    expect_status 0 $? "list with a large ACL"
    grep -q '^zebra' "$shm/acl.txt" || fail "list with a large ACL: not written"
    [ "$(getfacl -cp "$shm/acl.txt")" = "$want" ] ||
      fail "list with a large ACL: now $(getfacl -cp "$shm/acl.txt" | tail -n 4 | tr '\n' ' ')"
  fi
  rm -rf "$shm"
fi

# A link is never replaced by the list: through a chain of links to a file
# not there yet, that file is made; a loop of links, or a link through a
# file, fails as an output of that name does.
ln -s chain2.lnk chain1.lnk
ln -s chain.txt chain2.lnk
"$BIN" -q --unknown=chain1.lnk EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list through a chain of links"
[ -L chain1.lnk ] && [ -L chain2.lnk ] || fail "list through a chain of links: a link was replaced"
grep -q '^zebra' chain.txt || fail "list through a chain of links: the file they lead to does not hold it"
ln -s loop2.lnk loop1.lnk
ln -s loop1.lnk loop2.lnk
ln -s in.txt/x through.lnk
for link in loop1.lnk through.lnk; do
  "$BIN" -q --unknown=$link EN NL in.txt out.txt 2>err.txt
  expect_status 1 $? "list on $link"
  [ -L $link ] || fail "list on $link: the link was replaced"
done
# A link whose target is relative points from its own folder, not from here.
mkdir -p sub/there
ln -s there/rel.txt sub/rel.lnk
"$BIN" -q --unknown=sub/rel.lnk EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list on a relative link in a folder"
[ -L sub/rel.lnk ] || fail "list on a relative link in a folder: the link was replaced"
grep -q '^zebra' sub/there/rel.txt 2>/dev/null || fail "list on a relative link in a folder: not where the link points"
[ -e there ] && fail "list on a relative link in a folder: made from the current folder"
# A name of exactly 255 bytes, the most a name may have, still works.
long=$(printf 'n%.0s' $(seq 255))
"$BIN" -q --unknown="$long" EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list with a 255-byte name"
grep -q '^zebra' "$long" 2>/dev/null || fail "list with a 255-byte name: not written"
# Nor is a link in a folder deeper than a whole path may be (4,500 bytes
# from /), where the link's target cannot be named from the root.
deep=$(printf 'd%.0s' $(seq 250))
for level in $(seq 18); do mkdir "$deep" && cd "$deep" || exit 1; done
echo old >deep.txt
ln -s deep.txt deep.lnk
"$BIN" -q -d "$WORK/dictiona.txt" --unknown=deep.lnk EN NL "$WORK/in.txt" "$WORK/out.txt" 2>"$WORK/err.txt"
expect_status 0 $? "list on a link in a deep folder"
[ -L deep.lnk ] || fail "list on a link in a deep folder: the link was replaced"
grep -q '^zebra' deep.txt || fail "list on a link in a deep folder: the file it leads to does not hold it"
cd "$WORK" || exit 1

# PATH, a relative path of exactly LENGTH bytes under folders of 200 bytes.
long_path() {
  local length=$1 folder='' part
  part=$(printf 'd%.0s' $(seq 200))
  while [ $((${#folder} + 201 + 60)) -lt "$length" ]; do folder=$folder$part/; done
  mkdir -p "$folder"
  PATH_OF_LENGTH=$folder$(printf 'x%.0s' $(seq $((length - ${#folder}))))
}
long_path 4095
"$BIN" -q --unknown="$PATH_OF_LENGTH" EN NL in.txt out.txt 2>err.txt
expect_status 0 $? "list with a 4095-byte path"
grep -q "^zebra" "$PATH_OF_LENGTH" 2>/dev/null || fail "list with a 4095-byte path: not written"
long_path 4096
"$BIN" -q --unknown="$PATH_OF_LENGTH" EN NL in.txt new.txt 2>err.txt
expect_status 1 $? "list with a 4096-byte path"
[ -e new.txt ] && fail "list with a 4096-byte path: an output was made"
[ -z "$(find . -name '*.lexivert-*')" ] || fail "a temporary list was left"
finish
