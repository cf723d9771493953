#include "platform/workers.h"

#include <signal.h>

namespace {
void* WorkerMain(void* arg) {
  WorkerPool& pool = *static_cast<WorkerPool*>(arg);
  pthread_mutex_lock(&pool.Lock);
  for (;;) {
    while (pool.Count == 0 && !pool.Stopping) pthread_cond_wait(&pool.HasWork, &pool.Lock);
    if (pool.Count == 0) break;
    WorkerJob job = pool.Queue[pool.Head];
    pool.Head = (pool.Head + 1) % pool.Queue.size();
    --pool.Count;
    pthread_mutex_unlock(&pool.Lock);
    job.Run(job.Arg);
    pthread_mutex_lock(&pool.Lock);
    *job.Done = true;
    pthread_cond_broadcast(&pool.WorkDone);
  }
  pthread_mutex_unlock(&pool.Lock);
  return nullptr;
}
}  // namespace

size_t StartWorkers(WorkerPool& pool, size_t n, size_t queue_size) {
  pool.Queue.assign(queue_size, WorkerJob{});
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);  // inherited by the new threads
  for (size_t i = 0; i < n; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, WorkerMain, &pool) != 0) break;
    pool.Threads.push_back(thread);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return pool.Threads.size();
}

void PostJob(WorkerPool& pool, void (*run)(void*), void* arg, bool* done) {
  pthread_mutex_lock(&pool.Lock);
  *done = false;
  pool.Queue[(pool.Head + pool.Count) % pool.Queue.size()] = WorkerJob{run, arg, done};
  ++pool.Count;
  pthread_cond_signal(&pool.HasWork);
  pthread_mutex_unlock(&pool.Lock);
}

void WaitJob(WorkerPool& pool, const bool* done) {
  pthread_mutex_lock(&pool.Lock);
  while (!*done) pthread_cond_wait(&pool.WorkDone, &pool.Lock);
  pthread_mutex_unlock(&pool.Lock);
}

void StopWorkers(WorkerPool& pool) {
  pthread_mutex_lock(&pool.Lock);
  pool.Stopping = true;
  pthread_cond_broadcast(&pool.HasWork);
  pthread_mutex_unlock(&pool.Lock);
  for (pthread_t thread : pool.Threads) pthread_join(thread, nullptr);
  pool.Threads.clear();
}
