#include "platform/workers.h"

#include <sched.h>
#include <signal.h>

#include <cstdlib>
#include <ctime>

namespace {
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

// Helpers only translate pieces, whose frames are small; a small stack keeps
// the address space of eight of them low when memory is limited.
constexpr size_t kHelperStack = 512 * 1024;

void* WorkerMain(void* arg) {
  WorkerPool& pool = *static_cast<WorkerPool*>(arg);
  pthread_mutex_lock(&pool.Lock);
  for (;;) {
    if (pool.Count == 0 && !pool.Stopping) {
      pthread_mutex_unlock(&pool.Lock);
      SpinFor(pool, [&] {
        return __atomic_load_n(&pool.Count, __ATOMIC_RELAXED) != 0 || __atomic_load_n(&pool.Stopping, __ATOMIC_RELAXED);
      });
      pthread_mutex_lock(&pool.Lock);
    }
    while (pool.Count == 0 && !pool.Stopping) pthread_cond_wait(&pool.HasWork, &pool.Lock);
    if (pool.Count == 0) break;
    WorkerJob job = pool.Queue[pool.Head];
    pool.Head = (pool.Head + 1) % kJobQueueSize;
    __atomic_store_n(&pool.Count, pool.Count - 1, __ATOMIC_RELAXED);  // looked at by spinning threads
    pthread_cond_signal(&pool.HasRoom);
    pthread_mutex_unlock(&pool.Lock);
    job.Run(job.Arg);
    pthread_mutex_lock(&pool.Lock);
    __atomic_store_n(job.Done, true, __ATOMIC_RELEASE);
    if (pool.JobWaiters > 0 && (pool.AwaitAny || pool.Awaited == job.Done)) pthread_cond_broadcast(&pool.WorkDone);
  }
  pthread_mutex_unlock(&pool.Lock);
  return nullptr;
}

// Sets up the lock and conditions; false when the system refuses one.
bool SetUp(WorkerPool& pool) {
  if (pthread_mutex_init(&pool.Lock, nullptr) != 0) return false;
  pthread_cond_t* conds[] = {&pool.HasWork, &pool.HasRoom, &pool.WorkDone, &pool.Moved};
  for (size_t i = 0; i < 4; ++i) {
    if (pthread_cond_init(conds[i], nullptr) != 0) {
      while (i > 0) pthread_cond_destroy(conds[--i]);
      pthread_mutex_destroy(&pool.Lock);
      return false;
    }
  }
  return true;
}
}  // namespace

size_t StartWorkers(WorkerPool& pool, size_t n, uint64_t spin_nanos) {
  if (pool.Ready) std::abort();  // a pool is started once until it is stopped
  if (n > kMostHelpers) n = kMostHelpers;
  if (n == 0 || !SetUp(pool)) return 0;
  pool.Ready = true;
  pool.Head = pool.Count = 0;
  pool.Stopping = false;
  // Waits spin only while every thread, and the caller's, has a processor of
  // its own: else a spinning thread takes the time of one with work.
  cpu_set_t set;
  size_t cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 1;
  pool.SpinNanos = cpus >= n + 2 ? spin_nanos : 0;
  pool.JobWaiters = 0;
  pool.Awaited = nullptr;
  pool.AwaitAny = false;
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
  if (pool.ThreadCount == 0) std::abort();  // nobody would ever run it
  pthread_mutex_lock(&pool.Lock);
  while (pool.Count == kJobQueueSize) pthread_cond_wait(&pool.HasRoom, &pool.Lock);
  __atomic_store_n(done, false, __ATOMIC_RELAXED);  // read by waiters only once the job is posted
  pool.Queue[(pool.Head + pool.Count) % kJobQueueSize] = WorkerJob{run, arg, done};
  __atomic_store_n(&pool.Count, pool.Count + 1, __ATOMIC_RELAXED);
  pthread_cond_signal(&pool.HasWork);
  pthread_mutex_unlock(&pool.Lock);
}

void WaitJob(WorkerPool& pool, const bool* done) {
  if (!pool.Ready) return;  // nothing was ever posted
  if (SpinFor(pool, [&] { return __atomic_load_n(done, __ATOMIC_ACQUIRE); })) return;
  pthread_mutex_lock(&pool.Lock);
  if (pool.JobWaiters++ == 0)
    pool.Awaited = done;
  else
    pool.AwaitAny = true;
  while (!__atomic_load_n(done, __ATOMIC_ACQUIRE)) pthread_cond_wait(&pool.WorkDone, &pool.Lock);
  if (--pool.JobWaiters == 0) {
    pool.Awaited = nullptr;
    pool.AwaitAny = false;
  }
  pthread_mutex_unlock(&pool.Lock);
}

void StopWorkers(WorkerPool& pool) {
  if (!pool.Ready) return;
  pthread_mutex_lock(&pool.Lock);
  __atomic_store_n(&pool.Stopping, true, __ATOMIC_RELAXED);
  pthread_cond_broadcast(&pool.HasWork);
  pthread_mutex_unlock(&pool.Lock);
  for (size_t i = 0; i < pool.ThreadCount; ++i) pthread_join(pool.Threads[i], nullptr);
  pool.ThreadCount = 0;
  pthread_cond_destroy(&pool.HasWork);
  pthread_cond_destroy(&pool.HasRoom);
  pthread_cond_destroy(&pool.WorkDone);
  pthread_cond_destroy(&pool.Moved);
  pthread_mutex_destroy(&pool.Lock);
  pool.Ready = false;
}

namespace {
// A waiter counts itself in under the lock before it looks at the count, and
// a mover looks for waiters after it has moved the count (both in one order,
// seq_cst): so either the mover sees the waiter and wakes it under the lock,
// or the waiter sees the new count.
void WakeWaiters(WorkerPool& pool, Progress& p) {
  if (p.Waiters.load() == 0) return;
  pthread_mutex_lock(&pool.Lock);
  pthread_cond_broadcast(&pool.Moved);
  pthread_mutex_unlock(&pool.Lock);
}
}  // namespace

void Advance(WorkerPool& pool, Progress& p, uint64_t count) {
  p.Count.store(count);
  WakeWaiters(pool, p);
}

void Bump(WorkerPool& pool, Progress& p) {
  p.Count.fetch_add(1);
  WakeWaiters(pool, p);
}

void StopProgress(WorkerPool& pool, Progress& p) {
  p.Stopped.store(true);
  WakeWaiters(pool, p);
}

uint64_t WaitProgress(WorkerPool& pool, Progress& p, uint64_t count) {
  if (!pool.Ready) std::abort();  // nobody could ever move it on
  uint64_t reached = p.Count.load();
  if (reached >= count || p.Stopped.load()) return reached;
  if (SpinFor(pool, [&] { return p.Count.load() >= count || p.Stopped.load(); })) return p.Count.load();
  pthread_mutex_lock(&pool.Lock);
  p.Waiters.fetch_add(1);
  while ((reached = p.Count.load()) < count && !p.Stopped.load()) pthread_cond_wait(&pool.Moved, &pool.Lock);
  p.Waiters.fetch_sub(1);
  pthread_mutex_unlock(&pool.Lock);
  return reached;
}
