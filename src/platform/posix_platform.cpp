#include "platform/posix_platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/posix_files.h"
#include "platform/posix_replace.h"
#include "platform/posix_signals.h"

namespace {
uint64_t PosixClockNanos(void*) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

bool PosixBreakRequested(void*) { return BreakCame(); }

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
    } else if (put < 0 && errno == EINTR && !GivingUp()) {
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

void PosixErrorOut(void* ctx, const char* text, size_t n) {
  const int fd = static_cast<PosixHost*>(ctx)->MessageFd;
  while (fd >= 0 && n > 0) {
    ssize_t put = write(fd, text, n);
    if (put < 0 && errno == EINTR && !GivingUp()) continue;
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
  p.Stream = PosixStream;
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
  TakeSignals();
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
