#include "platform/posix_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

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

// Set once the unknown-word list is in its place, the run's last change to
// its files: from then on the run has succeeded, and a break or a signal
// that would end it only cuts the console short (g_late).
std::atomic<bool> g_done{false};
volatile sig_atomic_t g_late = 0;

// Starts the repeat timer. Safe in a signal handler.
void StartRepeating() {
  if (g_repeat_ready) {
    struct itimerspec every = {{0, kRepeatNanos}, {0, kRepeatNanos}};
    timer_settime(g_repeat, 0, &every, nullptr);
  }
}

void OnBreak(int) {
  if (g_done.load()) {
    g_late = 1;
    StartRepeating();
    return;
  }
  g_break.store(1);
  StartRepeating();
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

// The temporary files (the unknown-word list's and the review page's),
// while they are neither in their place nor removed: a signal that ends the
// run removes each once it has a name there (g_temp_held). A slot is taken
// (g_temp_used) from its note to its release; only the run's own thread
// touches that.
char g_temp_path[kMostTemps][PATH_MAX] = {};
std::atomic<bool> g_temp_held[kMostTemps] = {};
bool g_temp_used[kMostTemps] = {};

// Cuts the output and removes a temporary file, then ends the process by SIG
// as it would have ended.
void OnEnd(int sig) {
  // Sent once the run's files are complete, it changes nothing: the run has
  // succeeded. A fault of the run's own still ends it.
  const bool fault =
      sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP || sig == SIGSYS;
  if (g_done.load() && !fault) {
    g_late = 1;
    StartRepeating();
    return;
  }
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

}  // namespace

bool BreakCame() { return g_break != 0; }

int BreakPipe() { return g_break_pipe[0]; }

bool GivingUp() { return g_break != 0 || g_late != 0; }

bool CutAtWritten(int fd) {
  off_t end = lseek(fd, 0, SEEK_CUR);
  return end >= 0 && ftruncate(fd, end) == 0;
}

void SetCutAtClose(File& f, bool cut) {
  f.CutAtClose = cut;
  g_cut_fd.store(cut ? f.Fd : -1);  // cleared before the descriptor can name another file
}

int NoteTemp(const std::string& temp, bool held) {
  if (temp.empty() || temp.size() >= sizeof g_temp_path[0]) return -1;  // the open would have failed
  for (size_t i = 0; i < kMostTemps; ++i) {
    if (g_temp_used[i]) continue;
    g_temp_used[i] = true;
    std::memcpy(g_temp_path[i], temp.c_str(), temp.size() + 1);
    g_temp_held[i].store(held);
    return static_cast<int>(i);
  }
  return -1;
}

int TempSlot(const std::string& name) {
  for (size_t i = 0; i < kMostTemps; ++i)
    if (g_temp_used[i] && name == g_temp_path[i]) return static_cast<int>(i);
  return -1;
}

bool TempHeld(int slot) { return slot >= 0 && g_temp_held[slot].load(); }

void ReleaseTemp(int slot) {
  if (slot < 0) return;
  g_temp_held[slot].store(false);  // before the name goes: a handler reads it only while held
  g_temp_path[slot][0] = 0;
  g_temp_used[slot] = false;
}

bool TempsLeft() {
  for (bool used : g_temp_used)
    if (used) return true;
  return false;
}

void NoteDone() { g_done.store(true); }

BlockedSignals::BlockedSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &Was);
}

BlockedSignals::~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &Was, nullptr); }

void TakeSignals() {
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
}
