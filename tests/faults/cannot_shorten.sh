# An existing output is written over and cut when closed, so one that cannot
# be shortened is refused before anything is written, as emptying it was, and
# keeps its bytes: here a memory file sealed against shrinking (Linux).
source "$(dirname "$0")/lib.sh"
if ! command -v python3 >/dev/null || ! python3 -c 'import os; os.memfd_create' 2>/dev/null; then
  echo "skipped: no python3 with memfd_create here, so a sealed file was not tried"
  exit 77
fi
cp "$FIXTURES/../../examples/dictiona.txt" .
printf 'The house.\r\n' >in.txt
python3 - "$BIN" <<'PY' || FAILED=1
import fcntl, os, subprocess, sys
fd = os.memfd_create("out", os.MFD_ALLOW_SEALING)
old = b"#" * 100000
os.write(fd, old)
fcntl.fcntl(fd, fcntl.F_ADD_SEALS, fcntl.F_SEAL_SHRINK)
run = subprocess.run([sys.argv[1], "EN", "NL", "in.txt", "/proc/self/fd/%d" % fd], pass_fds=[fd],
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
ok = True
if run.returncode != 1:
    print("FAIL: status %d, expected 1" % run.returncode); ok = False
if b"Error opening Output file !" not in run.stdout:
    print("FAIL: no open error on the console: %r" % run.stdout[-200:]); ok = False
if os.pread(fd, len(old) + 1, 0) != old:
    print("FAIL: the sealed output was changed"); ok = False
sys.exit(0 if ok else 1)
PY
finish
