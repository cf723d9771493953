#include "platform/posix_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_codes.h"
#include "platform/posix_platform.h"
#include "platform/posix_replace.h"
#include "platform/posix_signals.h"

namespace {
bool BreakPending(File& f) {
  if (!BreakCame()) return false;
  f.Error = EINTR;
  return true;
}

// Waits until F has bytes or has ended, or a break came; false on a break or
// a failure, with F's error set.
bool AwaitInput(File& f) {
  struct pollfd fds[2] = {{f.Fd, POLLIN, 0}, {BreakPipe(), POLLIN, 0}};
  for (;;) {
    if (BreakPending(f)) return false;
    int rc = poll(fds, BreakPipe() >= 0 ? 2 : 1, -1);
    if (rc > 0) return !BreakPending(f);
    if (rc < 0 && errno != EINTR) {
      f.Error = errno;
      return false;
    }
  }
}

long PosixRead(File& f, char* buf, size_t n) {
  for (;;) {
    if (BreakPending(f)) return -1;
    // A read of a regular file never waits for another process.
    if (!f.Regular && f.ReadsAnywhere && !AwaitInput(f)) return -1;
    ssize_t got = read(f.Fd, buf, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    f.Error = errno;
    return -1;
  }
}

// A file system that copies on write (btrfs, XFS with shared extents, ZFS)
// takes new room to write over old bytes and frees the old ones only once
// they are cut: when it is full, F's old bytes after the writes are cut now,
// as emptying it first would have freed them. False when there were none to
// cut or the cut failed; errno is kept.
bool CutOldBytes(File& f) {
  if (!f.CutAtClose) return false;
  int saved = errno;
  bool cut = CutAtWritten(f.Fd);
  errno = saved;
  if (!cut) return false;
  SetCutAtClose(f, false);  // every byte written from now on goes past the end
  return true;
}

// The system writes the pages out when it chooses: telling it to start every
// 16 MiB cost one run on one processor 7% of its time, and an output written
// over in place is not placed again when it is closed.
bool PosixWriteSpans(File& f, const ByteSpan* spans, size_t n) {
  // Handed to the system a group at a time; a short write moves the group's
  // first span on, and the rest of it is asked for again.
  constexpr size_t kGroup = 64;
  struct iovec iov[kGroup];
  while (n > 0) {
    size_t count = n < kGroup ? n : kGroup;
    for (size_t i = 0; i < count; ++i) iov[i] = {const_cast<char*>(spans[i].Data), spans[i].Size};
    spans += count;
    n -= count;
    struct iovec* left = iov;
    while (count > 0) {
      if (left->iov_len == 0) {
        ++left, --count;
        continue;
      }
      if (BreakPending(f)) return false;
      ssize_t put = writev(f.Fd, left, static_cast<int>(count));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == ENOSPC || errno == EDQUOT) && CutOldBytes(f)) continue;
      if (put <= 0) {
        f.Error = put < 0 ? errno : ENOSPC;
        return false;
      }
      size_t taken = static_cast<size_t>(put);
      while (count > 0 && taken >= left->iov_len) taken -= left->iov_len, ++left, --count;
      if (count > 0) {
        left->iov_base = static_cast<char*>(left->iov_base) + taken;
        left->iov_len -= taken;
      }
    }
  }
  return true;
}

// One span: the same breaks, retries and short writes.
bool PosixWrite(File& f, const char* buf, size_t n) {
  const ByteSpan span{buf, n};
  return PosixWriteSpans(f, &span, 1);
}

int PosixTruncate(File& f) {
  struct stat st;
  if (fstat(f.Fd, &st) != 0) return DosCodeFromErrno(errno);
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  // Written over, it must be cut when closed: a file that cannot be
  // shortened (a sandbox or a file system that refuses, a seal) is refused
  // now, as emptying it was, and stays as it was.
  if (ftruncate(f.Fd, st.st_size) != 0) return DosCodeFromErrno(errno);
#ifdef F_GET_SEALS
  int seals = fcntl(f.Fd, F_GET_SEALS);
  if (seals > 0 && (seals & F_SEAL_SHRINK) != 0) return DosCodeFromErrno(EPERM);
#endif
  // Emptying a file of many pages first costs as much as writing them again
  // (30 to 50 ms for 100 MB): the old bytes are written over instead, and the
  // rest cut off when the file is closed.
  if (lseek(f.Fd, 0, SEEK_SET) != 0) return DosCodeFromErrno(errno);
  SetCutAtClose(f, true);
  return 0;
}

int64_t PosixSize(File& f) {
  struct stat st;
  if (fstat(f.Fd, &st) == 0) return static_cast<int64_t>(st.st_size);
  f.Error = errno;
  return -1;
}

int64_t PosixPosition(File& f) {
  off_t pos = lseek(f.Fd, 0, SEEK_CUR);
  if (pos >= 0) return static_cast<int64_t>(pos);
  f.Error = errno;
  return -1;
}

bool PosixClose(File& f) {
  bool cut = true;
  int cut_error = 0;
  // The unnamed temporary file stays open for the rename to link it: closed,
  // it would be gone.
  if (KeptForRename(f)) return true;
  if (f.CutAtClose) {
    cut = CutAtWritten(f.Fd);
    cut_error = errno;
    SetCutAtClose(f, false);
  }
  int rc = close(f.Fd);
  f.Fd = -1;
  f.Ops = nullptr;
  if (rc != 0 && errno != EINTR) {
    f.Error = errno;
    return false;
  }
  if (!cut) {
    f.Error = cut_error;
    return false;
  }
  return true;
}

const FileOps kPosixOps = {PosixRead, PosixWrite, PosixWriteSpans, PosixTruncate, PosixSize, PosixPosition, PosixClose};

// True when the folder part of PATH exists as a folder (a bare name has the
// current folder, which exists).
bool FolderExists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileId IdOf(const struct stat& st) {
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Makes OUT the open file FD, whose status is ST, known by NAME.
void BindFile(int fd, const struct stat& st, const std::string& name, File* out) {
  *out = File{};
  out->Ops = &kPosixOps;
  out->Fd = fd;
  out->Id = IdOf(st);
  out->Name = name;
  out->Regular = S_ISREG(st.st_mode);
  out->Pipe = S_ISFIFO(st.st_mode);
  out->ReadsAnywhere = !S_ISCHR(st.st_mode);
}

// Binds FD to OUT, or closes it and gives the code.
int Adopt(int fd, const std::string& name, bool read, bool regular_only, File* out) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    out->Error = err;
    return DosCodeFromErrno(err);
  }
  // A folder is no file; an input that is not a regular file has no size to count down.
  if (S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode))) {
    close(fd);
    out->Error = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegular;
    return DosCodeFromErrno(EACCES);
  }
  if (read) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  BindFile(fd, st, name, out);
  return 0;
}

// The DOS code of an open of PATH that failed with ERR: a missing file whose
// folder is missing too is a missing path.
int OpenFailure(int err, const std::string& path) {
  if (err == ENOENT && !FolderExists(path)) return kDosPathNotFound;
  return DosCodeFromErrno(err);
}

// open(2), tried again when a signal other than a break interrupts it; a
// file it makes has MODE, less the umask.
int OpenFile(const std::string& name, int flags, mode_t mode) {
  for (;;) {
    if (BreakCame()) {
      errno = EINTR;
      return -1;
    }
    int fd = open(name.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int PosixOpenRead(void*, const std::string& name, bool regular_only, File* out) {
  // Non-blocking so that a pipe without a writer cannot hold the open.
  int fd = OpenFile(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure(out->Error = errno, name);
  return Adopt(fd, name, true, regular_only, out);
}

int PosixOpenWrite(void*, const std::string& name, File* out) {
  // A pipe without a reader holds this open until one comes, or a break.
  int fd = OpenFile(name, O_WRONLY | O_CREAT | O_CLOEXEC);
  if (fd < 0) return OpenFailure(out->Error = errno, name);
  return Adopt(fd, name, false, false, out);
}

int PosixOpenStandard(void* ctx, int stream, const std::string& name, File* out) {
  const int fd = stream;
  const bool output = stream != STDIN_FILENO;
  // Closed when the run began: the /dev/null in its place is no place for data.
  if ((static_cast<PosixHost*>(ctx)->ClosedAtStart >> fd & 1) != 0) {
    out->Error = EBADF;
    return kDosInvalidHandle;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return DosCodeFromErrno(out->Error = errno);
  if (S_ISDIR(st.st_mode)) {
    out->Error = EISDIR;
    return DosCodeFromErrno(EACCES);
  }
  // A pipe or a socket given as input the wrong way round (0>fifo): the wait
  // for bytes to read would never end. (Anything else fails its first read.)
  if (!output && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    out->Error = EBADF;
    return DosCodeFromErrno(EACCES);
  }
  // A pipe of a megabyte, the most an ordinary user may ask for: the process
  // at the other end is woken less often. A refusal changes nothing.
  if (S_ISFIFO(st.st_mode)) fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  // Its flags are left alone: other processes share them.
  BindFile(fd, st, name, out);
  return 0;
}

StreamKind PosixStream(void* ctx, int stream, FileId* id) {
  if ((static_cast<PosixHost*>(ctx)->ClosedAtStart >> stream & 1) != 0) return StreamKind::kNone;
  struct stat st;
  if (fstat(stream, &st) != 0) return StreamKind::kNone;
  *id = IdOf(st);
  if (S_ISREG(st.st_mode)) return StreamKind::kFile;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return StreamKind::kPipe;
  return isatty(stream) == 1 ? StreamKind::kTerminal : StreamKind::kDevice;
}

bool PosixIdentify(void*, const std::string& name, FileId* id) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return false;
  *id = IdOf(st);
  return true;
}
