# On a file system that copies on write (btrfs here), writing over an old
# output takes new room while the old bytes still hold theirs. When it is
# nearly full, a run whose translation fits once the old output is emptied
# must still succeed and leave the translation alone, as emptying it first
# did. Needs root, mkfs.btrfs and loop mounts; skipped without them.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v mkfs.btrfs >/dev/null; then
  echo "skipped: needs root and mkfs.btrfs"
  exit 77
fi
cp "$FIXTURES/../../examples/dictiona.txt" .
make_text 19000000 >in.txt
"$BIN" EN NL in.txt whole.txt >console.txt
expect_status 0 $? "the whole translation"
truncate -s 128M fs.img
mkdir mnt
if ! mkfs.btrfs -q -f fs.img >/dev/null 2>&1 || ! mount -o loop fs.img mnt 2>/dev/null; then
  echo "skipped: a btrfs image cannot be mounted here"
  exit 77
fi
trap 'umount mnt 2>/dev/null; cd /; chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
cd mnt || exit 1
cp ../dictiona.txt .
sync

# An old output that leaves less room than the translation takes, and is
# itself longer than the translation: the translation fits only in its room.
room=$(df -k --output=avail . | tail -1)
want=$(stat -c %s ../whole.txt)
old=$((room * 1024 - want / 2))
[ "$old" -gt "$want" ] || fail "the image has too little room: $room KB"
head -c "$old" /dev/zero | tr '\0' '#' >out.txt
sync
"$BIN" EN NL ../in.txt out.txt >console.txt
expect_status 0 $? "a full copy-on-write file system"
cmp -s out.txt ../whole.txt || fail "not the translation: $(stat -c %s out.txt) bytes"
cd "$WORK" || exit 1
finish
