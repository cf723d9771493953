// Helper threads that run jobs handed to them in order, for translating
// pieces of a large input side by side. A pool may serve one run or, kept by
// its owner, many.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// The most helper threads a pool holds.
constexpr size_t kMostHelpers = 14;
// The most jobs that wait at once; a job posted to a full queue waits for room.
constexpr size_t kJobQueueSize = kMostHelpers + 2;

// A job for a helper thread: a function and what it is handed.
struct WorkerJob {
  void (*Run)(void* arg) = nullptr;
  void* Arg = nullptr;
  bool* Done = nullptr;  // set, atomically and under the lock, when Run has returned
};

// Helper threads that take jobs from one queue.
struct WorkerPool {
  bool Ready = false;  // the lock and conditions are set up
  pthread_mutex_t Lock;
  pthread_cond_t HasWork;
  pthread_cond_t HasRoom;
  pthread_cond_t WorkDone;
  pthread_cond_t Moved;  // a Progress moved on or stopped
  pthread_t Threads[kMostHelpers];
  size_t ThreadCount = 0;
  WorkerJob Queue[kJobQueueSize];  // a ring
  size_t Head = 0, Count = 0;
  bool Stopping = false;
  uint64_t SpinNanos = 0;  // how long waits look again before they sleep (0: they sleep at once)
  // Who waits for a job: a finished job wakes them only when its flag is
  // the one awaited, or when several wait.
  size_t JobWaiters = 0;
  const bool* Awaited = nullptr;
  bool AwaitAny = false;
};

// How long a thread that waits looks again before it sleeps: waking a thread
// that sleeps costs more than the wait itself when work comes every few tens
// of microseconds.
constexpr uint64_t kWaitSpinNanos = 50 * 1000;

// Starts up to N threads (at most kMostHelpers) in a pool that has none; gives
// how many started (fewer when the system refuses more, none for N = 0). The
// threads take no signals, so a keyboard break reaches the thread that reads
// and writes. Waits spin for SPIN_NANOS when every thread has a processor of
// its own: a pool kept for many short runs, whose gaps are longer than a
// run's own waits, may want longer.
size_t StartWorkers(WorkerPool& pool, size_t n, uint64_t spin_nanos = kWaitSpinNanos);

// Queues RUN(ARG) and clears *DONE, waiting for room in the queue when it is
// full. The pool must have threads.
void PostJob(WorkerPool& pool, void (*run)(void*), void* arg, bool* done);

// Waits until the job that was posted with DONE has run (at once when none was).
void WaitJob(WorkerPool& pool, const bool* done);

// Runs RUN on each of JOBS[0..N) (each with a bool Done for its wait), side
// by side on POOL's threads and this one, or all here when POOL is nullptr
// or has no threads; returns once all have run.
template <typename Job>
void RunEach(WorkerPool* pool, void (*run)(void*), Job* jobs, size_t n) {
  const bool side_by_side = pool != nullptr && pool->ThreadCount != 0 && n > 1;
  for (size_t i = 1; side_by_side && i < n; ++i) PostJob(*pool, run, &jobs[i], &jobs[i].Done);
  for (size_t i = 0; i < (side_by_side ? 1 : n); ++i) run(&jobs[i]);
  for (size_t i = 1; side_by_side && i < n; ++i) WaitJob(*pool, &jobs[i].Done);
}

// Lets queued jobs finish, then ends the threads and releases the lock and
// conditions; the pool may then be started again.
void StopWorkers(WorkerPool& pool);

// A count that one thread moves on and others wait for, through a pool: how
// far work handed from thread to thread in order has come. Moving it on
// costs no lock while nobody waits.
struct Progress {
  std::atomic<uint64_t> Count{0};
  std::atomic<bool> Stopped{false};  // no more will come: every wait ends
  std::atomic<size_t> Waiters{0};
};

// Moves P on to COUNT and wakes whoever waits on it.
void Advance(WorkerPool& pool, Progress& p, uint64_t count);

// Moves P on by one and wakes whoever waits on it; from any thread.
void Bump(WorkerPool& pool, Progress& p);

// Ends every wait on P, now and later.
void StopProgress(WorkerPool& pool, Progress& p);

// Waits until P has come to COUNT, or is stopped; gives the count it has
// then (less than COUNT only when it was stopped). The pool must be started.
uint64_t WaitProgress(WorkerPool& pool, Progress& p, uint64_t count);
