#include "platform/workers.h"

#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a sleep word is a plain 32-bit word to the kernel");

uint64_t Nanos() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// Looks at READY until it holds or the pool's spin time has passed; true
// when it holds.
template <typename Ready>
bool SpinFor(const WorkerPool& pool, Ready ready) {
  if (pool.SpinNanos == 0) return false;
  uint64_t until = Nanos() + pool.SpinNanos;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (Nanos() >= until) return false;
  }
}

uint32_t* WordOf(SleepWord& w) { return reinterpret_cast<uint32_t*>(&w.Value); }

// Sleeps on W until READY holds (at once when it does).
template <typename Ready>
void SleepUntil(SleepWord& w, Ready ready) {
  for (;;) {
    w.Sleepers.fetch_add(1);
    uint32_t seen = w.Value.load();
    if (ready()) {
      w.Sleepers.fetch_sub(1);
      return;
    }
    // Returns at once when the word has moved since SEEN; a signal or a
    // spurious wake only looks again.
    syscall(SYS_futex, WordOf(w), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    w.Sleepers.fetch_sub(1);
  }
}

// Wakes those asleep on W, up to N of them.
void WakeUp(SleepWord& w, int n) {
  // What the sleepers wait for was made true just before, maybe by a store
  // that is only a release: a read-modify-write of the count, ordered with
  // the sleepers' own, makes it seen by any sleeper it does not find.
  if (w.Sleepers.fetch_add(0) == 0) return;
  w.Value.fetch_add(1);
  syscall(SYS_futex, WordOf(w), FUTEX_WAKE_PRIVATE, n, nullptr, nullptr, 0);
}

// True when the queue holds a job posted (or about to be).
bool HasJob(const WorkerPool& pool) { return pool.Posted.load() != pool.Taken.load(); }

// Takes the oldest job into JOB; false when there is none yet.
bool TakeJob(WorkerPool& pool, WorkerJob& job) {
  uint64_t at = pool.Taken.load(std::memory_order_relaxed);
  for (;;) {
    JobSlot& slot = pool.Queue[at % kJobQueueSize];
    uint64_t turn = slot.Turn.load(std::memory_order_acquire);
    if (turn == at + 1) {
      if (pool.Taken.compare_exchange_weak(at, at + 1)) {
        job = slot.Job;
        slot.Turn.store(at + kJobQueueSize, std::memory_order_release);  // free for the post a lap on
        WakeUp(pool.Room, INT_MAX);
        return true;
      }
    } else if (turn < at + 1) {
      return false;  // not posted yet
    } else {
      at = pool.Taken.load(std::memory_order_relaxed);  // taken by another
    }
  }
}

// Puts JOB in the queue; false when the queue is full.
bool PutJob(WorkerPool& pool, const WorkerJob& job) {
  uint64_t at = pool.Posted.load(std::memory_order_relaxed);
  for (;;) {
    JobSlot& slot = pool.Queue[at % kJobQueueSize];
    uint64_t turn = slot.Turn.load(std::memory_order_acquire);
    if (turn == at) {
      if (pool.Posted.compare_exchange_weak(at, at + 1)) {
        slot.Job = job;
        slot.Turn.store(at + 1, std::memory_order_release);
        return true;
      }
    } else if (turn < at) {
      return false;  // its job of a lap before is not taken yet
    } else {
      at = pool.Posted.load(std::memory_order_relaxed);
    }
  }
}

bool QueueFull(const WorkerPool& pool) { return pool.Posted.load() - pool.Taken.load() >= kJobQueueSize; }

// Helpers only translate pieces, whose frames are small; a small stack keeps
// the address space of eight of them low when memory is limited.
constexpr size_t kHelperStack = 512 * 1024;

void* WorkerMain(void* arg) {
  WorkerPool& pool = *static_cast<WorkerPool*>(arg);
  for (;;) {
    WorkerJob job;
    if (TakeJob(pool, job)) {
      job.Run(job.Arg);
      __atomic_store_n(job.Done, true, __ATOMIC_RELEASE);
      WakeUp(pool.Finished, INT_MAX);
      continue;
    }
    // Queued jobs are run before a stop ends the thread.
    if (pool.Stopping.load() && !HasJob(pool)) break;
    auto work = [&] { return HasJob(pool) || pool.Stopping.load(); };
    if (!SpinFor(pool, work)) SleepUntil(pool.Work, work);
  }
  return nullptr;
}
}  // namespace

size_t StartWorkers(WorkerPool& pool, size_t n, uint64_t spin_nanos) {
  if (pool.Ready) std::abort();  // a pool is started once until it is stopped
  if (n > kMostHelpers) n = kMostHelpers;
  if (n == 0) return 0;
  pool.Ready = true;
  pool.Posted.store(0);
  pool.Taken.store(0);
  for (size_t i = 0; i < kJobQueueSize; ++i) pool.Queue[i].Turn.store(i);
  pool.Stopping.store(false);
  // Waits spin only while every thread, and the caller's, has a processor of
  // its own: else a spinning thread takes the time of one with work.
  cpu_set_t set;
  size_t cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 1;
  pool.SpinNanos = cpus >= n + 2 ? spin_nanos : 0;
  pthread_attr_t attr;
  bool sized = pthread_attr_init(&attr) == 0;
  if (sized) pthread_attr_setstacksize(&attr, kHelperStack);
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);  // inherited by the new threads
  for (size_t i = 0; i < n; ++i) {
    if (pthread_create(&pool.Threads[pool.ThreadCount], sized ? &attr : nullptr, WorkerMain, &pool) != 0) break;
    ++pool.ThreadCount;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (sized) pthread_attr_destroy(&attr);
  return pool.ThreadCount;
}

void PostJob(WorkerPool& pool, void (*run)(void*), void* arg, bool* done) {
  if (pool.ThreadCount == 0) std::abort();          // nobody would ever run it
  __atomic_store_n(done, false, __ATOMIC_RELAXED);  // read by waiters only once the job is posted
  WorkerJob job{run, arg, done};
  while (!PutJob(pool, job)) {
    auto room = [&] { return !QueueFull(pool); };
    if (!SpinFor(pool, room)) SleepUntil(pool.Room, room);
  }
  WakeUp(pool.Work, 1);
}

void WaitJob(WorkerPool& pool, const bool* done) {
  if (!pool.Ready) return;  // nothing was ever posted
  auto ran = [&] { return __atomic_load_n(done, __ATOMIC_ACQUIRE); };
  if (ran() || SpinFor(pool, ran)) return;
  SleepUntil(pool.Finished, ran);
}

void StopWorkers(WorkerPool& pool) {
  if (!pool.Ready) return;
  pool.Stopping.store(true);
  WakeUp(pool.Work, INT_MAX);
  for (size_t i = 0; i < pool.ThreadCount; ++i) pthread_join(pool.Threads[i], nullptr);
  pool.ThreadCount = 0;
  pool.Ready = false;
}

void Advance(WorkerPool&, Progress& p, uint64_t count) {
  p.Count.store(count);
  WakeUp(p.Moved, INT_MAX);
}

void Bump(WorkerPool&, Progress& p) {
  p.Count.fetch_add(1);
  WakeUp(p.Moved, INT_MAX);
}

void StopProgress(WorkerPool&, Progress& p) {
  p.Stopped.store(true);
  WakeUp(p.Moved, INT_MAX);
}

uint64_t WaitProgress(WorkerPool& pool, Progress& p, uint64_t count) {
  if (!pool.Ready) std::abort();  // nobody could ever move it on
  uint64_t reached = p.Count.load();
  if (reached >= count || p.Stopped.load()) return reached;
  auto moved = [&] { return p.Count.load() >= count || p.Stopped.load(); };
  if (!SpinFor(pool, moved)) SleepUntil(p.Moved, moved);
  return p.Count.load();
}
