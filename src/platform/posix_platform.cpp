#include "platform/posix_platform.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos_codes.h"
#include "platform/workers.h"

namespace {
// Set by the SIGINT handler; with the timer below, the only state a signal
// handler may touch. Atomic, because the thread that reads ahead checks it
// too.
std::atomic<int> g_break{0};
static_assert(ATOMIC_INT_LOCK_FREE == 2, "a signal handler may only set a lock-free atomic");

// After a break, a timer that interrupts every few milliseconds whatever
// call the run is blocked in. A break that comes just after a call checked
// for one, and just before that call blocks (a write to a pipe nobody
// reads, an open of a pipe nobody opens), would else wait there for good.
timer_t g_repeat;
volatile sig_atomic_t g_repeat_ready = 0;
constexpr long kRepeatNanos = 5 * 1000 * 1000;

// A pipe the SIGINT handler writes a byte into: a helper thread, which takes
// no signals, waits on it beside the pipe it reads, so that a break wakes it.
int g_break_pipe[2] = {-1, -1};

void OnBreak(int) {
  g_break.store(1);
  if (g_repeat_ready) {
    struct itimerspec every = {{0, kRepeatNanos}, {0, kRepeatNanos}};
    timer_settime(g_repeat, 0, &every, nullptr);  // safe in a signal handler
  }
  if (g_break_pipe[1] >= 0) {
    int saved = errno;
    ssize_t put = write(g_break_pipe[1], "", 1);  // full already: it is awake
    (void)put;
    errno = saved;
  }
}

// The output being written over (CutAtClose), or -1: a signal that ends the
// run cuts it where the writes ended, so that no old bytes stay after them.
std::atomic<int> g_cut_fd{-1};

// Cuts the file FD where its writes ended; false with errno set. Safe in a
// signal handler.
bool CutAtWritten(int fd) {
  off_t end = lseek(fd, 0, SEEK_CUR);
  return end >= 0 && ftruncate(fd, end) == 0;
}

// Marks F as written over (cut where its writes end when it is closed), or
// no longer, with the signal handler's copy of its descriptor kept beside it.
void SetCutAtClose(File& f, bool cut) {
  f.CutAtClose = cut;
  g_cut_fd.store(cut ? f.Fd : -1);  // cleared before the descriptor can name another file
}

// The temporary files that OpenTemp made (the unknown-word list's and the
// review page's), while they are neither in their place nor removed: a
// signal that ends the run removes them.
constexpr size_t kMostTemps = 2;
char g_temp_path[kMostTemps][PATH_MAX] = {};
std::atomic<bool> g_temp_held[kMostTemps] = {};

// Notes TEMP as a temporary file for a signal that ends the run to remove.
void HoldTemp(const std::string& temp) {
  if (temp.size() >= sizeof g_temp_path[0]) return;  // the open would have failed
  for (size_t i = 0; i < kMostTemps; ++i) {
    if (g_temp_held[i].load()) continue;
    std::memcpy(g_temp_path[i], temp.c_str(), temp.size() + 1);
    g_temp_held[i].store(true);
    return;
  }
}

// Forgets the temporary file NAME: it was put in place or removed.
void ForgetTemp(const std::string& name) {
  for (size_t i = 0; i < kMostTemps; ++i)
    if (g_temp_held[i].load() && name == g_temp_path[i]) g_temp_held[i].store(false);
}

// Cuts the output and removes a temporary file, then ends the process by SIG
// as it would have ended.
void OnEnd(int sig) {
  int fd = g_cut_fd.load();
  if (fd >= 0) CutAtWritten(fd);  // nothing more can be done when it fails
  for (size_t i = 0; i < kMostTemps; ++i)
    if (g_temp_held[i].load()) unlink(g_temp_path[i]);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Whether SIGALRM was left to its default when the run started: then one
// that another process sends ends the run as it would have.
volatile sig_atomic_t g_alarm_ends = 0;

// The repeat timer's SIGALRM only cuts a blocked call short (no
// SA_RESTART); one sent from elsewhere ends the run, unless it was ignored.
void OnAlarm(int sig, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_TIMER) return;
  if (g_alarm_ends) OnEnd(sig);
}

// The signals whose default ends the process and that the run does not
// otherwise take, sent by another process or raised by a fault of the run's
// own; beside them the real-time ones, whose numbers are known only at run
// time.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGQUIT, SIGUSR1, SIGUSR2, SIGXCPU, SIGABRT, SIGBUS,
    SIGFPE,    SIGILL,  SIGSEGV, SIGSYS,  SIGTRAP, SIGPROF, SIGVTALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Has SIG cut the output before it ends the run, unless something else has
// it: ignored when the run started, or taken by a profiler or a sanitizer.
void TakeEndSignal(int sig, const struct sigaction& sa) {
  struct sigaction was = {};
  if (sigaction(sig, nullptr, &was) != 0) return;
  if ((was.sa_flags & SA_SIGINFO) == 0 && was.sa_handler == SIG_DFL) sigaction(sig, &sa, nullptr);
}

bool BreakPending(File& f) {
  if (!g_break) return false;
  f.Error = EINTR;
  return true;
}

// Waits until F has bytes or has ended, or a break came; false on a break or
// a failure, with F's error set.
bool AwaitInput(File& f) {
  struct pollfd fds[2] = {{f.Fd, POLLIN, 0}, {g_break_pipe[0], POLLIN, 0}};
  for (;;) {
    if (BreakPending(f)) return false;
    int rc = poll(fds, g_break_pipe[0] >= 0 ? 2 : 1, -1);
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

// True when the folder part of PATH exists as a folder (a bare name has the
// current folder, which exists).
bool FolderExists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS code of an open of PATH that failed with ERR: a missing file whose
// folder is missing too is a missing path.
int OpenFailure(int err, const std::string& path) {
  if (err == ENOENT && !FolderExists(path)) return kDosPathNotFound;
  return DosCodeFromErrno(err);
}

// open(2), tried again when a signal other than a break interrupts it; a
// file it makes has MODE, less the umask.
int OpenFile(const std::string& name, int flags, mode_t mode = 0666) {
  for (;;) {
    if (g_break) {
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

int PosixOpenStandard(void* ctx, bool output, const std::string& name, File* out) {
  int fd = output ? STDOUT_FILENO : STDIN_FILENO;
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

bool PosixIdentify(void*, const std::string& name, FileId* id) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return false;
  *id = IdOf(st);
  return true;
}

uint64_t PosixClockNanos(void*) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

bool PosixBreakRequested(void*) { return g_break != 0; }

size_t PosixProcessors(void*) {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 1;
}

// A table block this big is laid on huge pages where the system allows it:
// the index of a 1,000,000-row dictionary takes 44 MB, and taking that from
// the system 4 KiB at a time cost a third of its load. Other blocks (a
// piece's output, touched only as far as it is written) are not: a huge page
// is all taken at its first touch.
constexpr size_t kHugeFrom = 4u << 20, kHugePage = 2u << 20;

char* PosixAllocTableBlock(void* ctx, size_t n) {
  if (n < kHugeFrom) return HeapAlloc(ctx, n);
  size_t rounded = (n + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
  if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint: refused, it changes nothing
#endif
  return static_cast<char*>(block);
}

bool PosixConsoleOut(void* ctx, const char* text, size_t n) {
  int fd = static_cast<PosixHost*>(ctx)->ConsoleFd;
  size_t done = 0;
  while (done < n) {
    ssize_t put = write(fd, text + done, n - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && errno == EINTR && !g_break) {
      continue;
    } else {
      // Closed or gone: the translation goes on without it. After a break
      // the text is given up too, so that a console nobody reads cannot hold
      // the run; the break ends it.
      return false;
    }
  }
  return true;
}

// The folder part of PATH, up to and with its last '/'; empty for none.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the links that the last part of *PATH names, as an open would, to
// the name of the file they lead to, there or not yet; a PATH that is no
// link stays as it is. False, with errno ELOOP, past the most
// links the system follows (only links changed meanwhile get there).
bool FollowLinks(std::string* path) {
  constexpr int kMostLinks = 40;  // Linux's
  char to[PATH_MAX];
  for (int links = 0;; ++links) {
    ssize_t n = readlink(path->c_str(), to, sizeof to - 1);
    if (n <= 0) return true;
    if (links == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    std::string target(to, static_cast<size_t>(n));
    *path = target[0] == '/' ? target : FolderOf(*path) + target;
  }
}

// Whether the run holds CAP_FOWNER, which lets it replace another user's
// file in a sticky folder.
bool MayActAsOwner() {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &head, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Whether the statx attributes of PATH hold any of ATTRS.
bool HasAttributes(const char* path, uint64_t attrs) {
  struct statx sx;
  return statx(AT_FDCWD, path, 0, STATX_BASIC_STATS, &sx) == 0 &&
         (sx.stx_attributes & sx.stx_attributes_mask & attrs) != 0;
}

// Whether the rename of a new file to FINAL_NAME in FOLDER (its folder, "."
// for none; a regular file of status ST when REPLACES) would be refused,
// told before anything is written: a folder that is append-only (its
// temporary file could not be renamed nor removed), an immutable or
// append-only file, a file mounted over, or another user's file in a sticky
// folder. False with errno set then.
bool MayReplace(const std::string& final_name, const char* folder, bool replaces, const struct stat& st) {
  bool may = !HasAttributes(folder, STATX_ATTR_APPEND);
  if (may && replaces) {
    may = !HasAttributes(final_name.c_str(), STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND | STATX_ATTR_MOUNT_ROOT);
    struct stat dir;  // one that cannot be had is told by the temporary file's open
    if (may && stat(folder, &dir) == 0 && (dir.st_mode & S_ISVTX) != 0)
      may = st.st_uid == geteuid() || dir.st_uid == geteuid() || MayActAsOwner();
  }
  if (!may) errno = EPERM;
  return may;
}

int PosixOpenTemp(void*, const std::string& name, File* out, std::string* temp_name, std::string* final_name) {
  *final_name = name;
  temp_name->clear();
  struct stat st;
  bool replaces = false;  // a regular file is there, whose owner and mode the new one takes
  if (stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe is written as it is: a rename would put a regular
      // file in place of the node itself.
      int fd = OpenFile(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return OpenFailure(errno, name);
      return Adopt(fd, name, false, false, out);
    }
    replaces = true;
  } else if (errno != ENOENT) {
    // A loop of links, a link through a file or into a folder not to be
    // searched: the list fails as an open of it would, and no link is
    // replaced by a file.
    return OpenFailure(errno, name);
  }
  // The file a link names takes the new one's place, made when it is not
  // there yet, and the links stay.
  if (!FollowLinks(final_name)) return OpenFailure(errno, name);
  // Beside the final name, so that the rename stays on one file system; a
  // name too long for a suffix gets a short one of its own.
  const std::string folder = FolderOf(*final_name);
  const char* const folder_name = folder.empty() ? "." : folder.c_str();
  const std::string base = final_name->substr(folder.size());
  // A name longer than its folder takes, or a path longer than the system
  // takes, would fail only at the rename, once the output is written: it
  // fails here, as an open of it would.
  const long most = pathconf(folder_name, _PC_NAME_MAX);
  const size_t name_max = most > 0 ? static_cast<size_t>(most) : NAME_MAX;
  if (base.size() > name_max || final_name->size() >= PATH_MAX) return OpenFailure(ENAMETOOLONG, name);
  if (!MayReplace(*final_name, folder_name, replaces, st)) return OpenFailure(errno, name);
  // An access list (ACL) of the old list is set on the new one before its
  // mode, which is made owner-only until then: a group the list denied does
  // not gain it through the mode's group bits, which hold only the list's mask.
  char acl[4096];
  const ssize_t acl_size = replaces ? getxattr(final_name->c_str(), "system.posix_acl_access", acl, sizeof acl) : -1;
  // Made with no more permissions than the old list's, so that nobody
  // opens a private one's successor before fchmod below.
  const mode_t first_mode = acl_size > 0 ? st.st_mode & 0700 : replaces ? st.st_mode & 0777 : 0666;
  for (unsigned attempt = 0;; ++attempt) {
    std::string suffix = ".lexivert-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    // The whole path must fit too, when the final one only just does.
    const bool short_name =
        base.size() + suffix.size() > name_max || folder.size() + base.size() + suffix.size() >= PATH_MAX;
    std::string temp = folder + (short_name ? std::string() : base) + suffix;
    int fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, first_mode);
    if (fd < 0 && errno == EEXIST && attempt < 100) continue;
    if (fd < 0) return OpenFailure(errno, name);
    *temp_name = temp;
    HoldTemp(temp);  // first: a signal from now on removes it
    if (replaces) {
      // A list kept private (0600) stays so once replaced. An owner that
      // cannot be given (not root) leaves the group to try.
      if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither may be given: the list is the user's own, as a new one is.
      }
      if (acl_size > 0) fsetxattr(fd, "system.posix_acl_access", acl, static_cast<size_t>(acl_size), 0);
      fchmod(fd, st.st_mode & 0777);
    }
    return Adopt(fd, temp, false, false, out);
  }
}

bool PosixRename(void*, const std::string& from, const std::string& to, int* err) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    *err = errno;
    return false;
  }
  ForgetTemp(from);  // after: a signal in between finds nothing to remove
  return true;
}

void PosixRemove(void*, const std::string& name) {
  unlink(name.c_str());
  ForgetTemp(name);
}

void PosixErrorOut(void*, const char* text, size_t n) {
  while (n > 0) {
    ssize_t put = write(STDERR_FILENO, text, n);
    if (put < 0 && errno == EINTR && !g_break) continue;
    if (put <= 0) return;
    text += put;
    n -= static_cast<size_t>(put);
  }
}
}  // namespace

Platform PosixPlatform(PosixHost& state) {
  Platform p;
  p.Ctx = &state;
  p.OpenRead = PosixOpenRead;
  p.OpenWrite = PosixOpenWrite;
  p.Identify = PosixIdentify;
  p.OpenStandard = PosixOpenStandard;
  p.ClockNanos = PosixClockNanos;
  p.BreakRequested = PosixBreakRequested;
  p.Processors = PosixProcessors;
  p.AllocBlock = HeapAlloc;
  p.AllocTableBlock = PosixAllocTableBlock;
  p.FreeBlock = HeapFree;  // std::free, for a table block's aligned_alloc too
  p.ConsoleOut = PosixConsoleOut;
  p.ErrorOut = PosixErrorOut;
  p.OpenTemp = PosixOpenTemp;
  p.Rename = PosixRename;
  p.Remove = PosixRemove;
  return p;
}

unsigned StartPosixProcess() {
  // A descriptor 0 to 2 that was closed at start would be taken by the first
  // file opened, and console text would be written into it.
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::abort();
    closed |= 1u << fd;
  }
  // A console that went away (a pipe whose reader exited, a terminal that
  // hung up) loses only console text; a file-size limit fails the write
  // that meets it, with EFBIG, like a full disk.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  struct sigaction was = {};
  g_alarm_ends =
      sigaction(SIGALRM, nullptr, &was) == 0 && (was.sa_flags & SA_SIGINFO) == 0 && was.sa_handler == SIG_DFL;
  sa.sa_sigaction = OnAlarm;
  sa.sa_flags = SA_SIGINFO;
  sigaction(SIGALRM, &sa, nullptr);
  sa.sa_flags = 0;
  struct sigevent ev = {};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGALRM;
  if (timer_create(CLOCK_MONOTONIC, &ev, &g_repeat) == 0) g_repeat_ready = 1;
  if (pipe2(g_break_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_break_pipe[0] = g_break_pipe[1] = -1;
  sa.sa_handler = OnBreak;
  sigaction(SIGINT, &sa, nullptr);  // no SA_RESTART: a blocked call returns to check
  sa.sa_handler = OnEnd;
  sa.sa_flags = SA_RESTART;
  for (int sig : kEndSignals) TakeEndSignal(sig, sa);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) TakeEndSignal(sig, sa);
  return closed;
}

Console PosixConsole(Platform& host, const PosixHost& state) {
  Console console;
  console.Out = host.ConsoleOut;
  console.OutCtx = host.Ctx;
  bool tty = isatty(state.ConsoleFd) == 1;
  const char* no_color = std::getenv("NO_COLOR");
  console.Color = tty && no_color == nullptr;
  console.LineFlush = tty;
  return console;
}

void EndByBreak() {
  // The shell that started the run (a loop, make) learns that it was
  // interrupted only from a death by SIGINT itself.
  signal(SIGINT, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGINT);
}
