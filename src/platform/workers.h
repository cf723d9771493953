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
  bool* Done = nullptr;  // set, atomically, when Run has returned
};

// A place in the queue: its turn says whether it holds a job posted (one past
// the place's count) or waits for one (the count itself).
struct JobSlot {
  std::atomic<uint64_t> Turn{0};
  WorkerJob Job;
};

// A word that threads sleep on: who waits counts itself in, then takes the
// word's value and looks again at what it waits for before it sleeps; who
// makes that true bumps the word and wakes them only when someone is counted
// in (both in one order, seq_cst), so that no wake is lost and none is paid
// for while nobody sleeps.
struct SleepWord {
  std::atomic<uint32_t> Value{0};
  std::atomic<uint32_t> Sleepers{0};
};

// Helper threads that take jobs from one queue. Jobs are handed over without
// a lock: a job posted or taken costs one atomic step on the queue's counts,
// and a thread sleeps only when it has nothing to do, so that a thread
// that loses its processor never holds up the others.
struct WorkerPool {
  bool Ready = false;  // threads may be started, and waits may sleep
  pthread_t Threads[kMostHelpers];
  size_t ThreadCount = 0;
  JobSlot Queue[kJobQueueSize];  // a ring
  std::atomic<uint64_t> Posted{0}, Taken{0};
  std::atomic<bool> Stopping{false};
  uint64_t SpinNanos = 0;  // how long waits look again before they sleep (0: they sleep at once)
  SleepWord Work;          // a job was posted, or the pool stops
  SleepWord Room;          // a job was taken from the queue
  SleepWord Finished;      // a job has run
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
// costs no system call while nobody sleeps on it.
struct Progress {
  std::atomic<uint64_t> Count{0};
  std::atomic<bool> Stopped{false};  // no more will come: every wait ends
  SleepWord Moved;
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
