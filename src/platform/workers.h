// Helper threads that run jobs handed to them in order, for translating
// pieces of a large input side by side.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <vector>

struct WorkerJob {
  void (*Run)(void* arg) = nullptr;
  void* Arg = nullptr;
  bool* Done = nullptr;  // set under the lock when Run has returned
};

struct WorkerPool {
  pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t HasWork = PTHREAD_COND_INITIALIZER;
  pthread_cond_t WorkDone = PTHREAD_COND_INITIALIZER;
  std::vector<pthread_t> Threads;
  std::vector<WorkerJob> Queue;  // a ring of fixed size
  size_t Head = 0, Count = 0;
  bool Stopping = false;
};

// Starts up to N threads, with room for QUEUE_SIZE waiting jobs; gives how
// many started (fewer when the system refuses more, none for N = 0). The
// threads take no signals, so a keyboard break reaches the thread that reads
// and writes.
size_t StartWorkers(WorkerPool& pool, size_t n, size_t queue_size);

// Queues RUN(ARG) and clears *DONE; at most QUEUE_SIZE jobs may wait at once.
void PostJob(WorkerPool& pool, void (*run)(void*), void* arg, bool* done);

// Waits until the job that was posted with DONE has run.
void WaitJob(WorkerPool& pool, const bool* done);

// Lets queued jobs finish, then ends the threads.
void StopWorkers(WorkerPool& pool);
