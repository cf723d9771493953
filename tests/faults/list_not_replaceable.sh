# An unknown-word list whose rename into place the system would refuse (an
# immutable or append-only list, a file mounted over the name, another user's
# list in a sticky folder, a folder that is append-only) fails before the
# output is made, status 1, and leaves the old list and no temporary file. A list with an access list (ACL)
# keeps it when replaced, so that a group it denies does not gain the mask.
# Needs root (chattr, mount, another user); what cannot be tried is skipped.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: not root"
  exit 77
fi
chmod 755 "$WORK"
cp "$FIXTURES/../../examples/dictiona.txt" .
printf 'The zebra and the house.\r\n' >in.txt
chmod 644 dictiona.txt in.txt
TRIED=0

# refused WHAT [RUNNER...]: a run with list.txt in the current folder fails
# for the list before any output is made.
refused() {
  local what=$1
  shift
  "$@" "$BIN" -q --unknown=list.txt EN NL in.txt new.txt 2>err.txt
  expect_status 1 $? "$what"
  [ "$(cat err.txt)" = "lexivert: cannot write the unknown-word list list.txt: access denied" ] ||
    fail "$what: told [$(cat err.txt)]"
  [ -e new.txt ] && fail "$what: an output was made"
  [ "$(cat list.txt)" = old ] || fail "$what: the old list changed"
  [ -z "$(find . -name '*.lexivert-*')" ] || fail "$what: a temporary list was left"
  TRIED=1
  rm -f new.txt
}

for flag in i a; do
  echo old >list.txt
  if chattr +$flag list.txt 2>/dev/null; then
    refused "list with chattr +$flag"
    chattr -$flag list.txt
  fi
done

# In an append-only folder the temporary file could be made, but neither
# renamed nor removed.
mkdir appended && cp dictiona.txt in.txt appended/ && echo old >appended/list.txt
if chattr +a appended 2>/dev/null; then
  cd appended || exit 1
  refused "list in an append-only folder"
  cd "$WORK" && chattr -a appended
fi

echo old >list.txt
echo other >mounted.txt
if mount --bind mounted.txt list.txt 2>/dev/null; then
  echo old >mounted.txt
  refused "list mounted over"
  umount list.txt
fi

# Another user's list in a folder open to all but sticky, as /tmp is.
if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups "$BIN" --version >/dev/null 2>&1; then
  mkdir sticky && chmod 1777 sticky && cp dictiona.txt in.txt sticky/ && cd sticky || exit 1
  echo old >list.txt
  chown 65533:65533 list.txt
  chmod 666 list.txt
  refused "another user's list in a sticky folder" setpriv --reuid=65534 --regid=65534 --clear-groups
  cd "$WORK" || exit 1
fi

if command -v setfacl >/dev/null && command -v getfacl >/dev/null; then
  echo old >acl.txt
  chmod 640 acl.txt
  if setfacl -m u:65534:r,g::-,m::r acl.txt 2>/dev/null; then
    want=$(getfacl -cp acl.txt)
    "$BIN" -q --unknown=acl.txt EN NL in.txt out.txt 2>err.txt
    expect_status 0 $? "list with an ACL"
    grep -q '^zebra' acl.txt || fail "list with an ACL: not written"
    [ "$(getfacl -cp acl.txt)" = "$want" ] || fail "list with an ACL: now $(getfacl -cp acl.txt | tr '\n' ' ')"
    TRIED=1
  fi
fi

if [ "$TRIED" = 0 ]; then
  echo "skipped: neither chattr, mount, setpriv nor setfacl could be used here"
  exit 77
fi
finish
