#include "platform/workers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
struct Slow {
  std::atomic<int>* Ran;
};

void Count(void* arg) { static_cast<Slow*>(arg)->Ran->fetch_add(1); }

// More jobs than the queue holds, posted at once to one helper: each waits
// for room, and every one runs once. The pool starts again after a stop.
TEST(WorkerPool, JobsBeyondTheQueueWaitForRoom) {
  WorkerPool pool;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(StartWorkers(pool, 1), 1u);
    std::atomic<int> ran{0};
    constexpr int kJobs = 5 * kJobQueueSize;
    Slow slow{&ran};
    bool done[kJobs];
    for (bool& d : done) PostJob(pool, Count, &slow, &d);
    for (bool& d : done) WaitJob(pool, &d);
    EXPECT_EQ(ran.load(), kJobs);
    StopWorkers(pool);
    EXPECT_FALSE(pool.Ready);
  }
  EXPECT_EQ(StartWorkers(pool, 0), 0u);
  EXPECT_EQ(StartWorkers(pool, 100), kMostHelpers);
  StopWorkers(pool);
}

struct Relay {
  WorkerPool* Pool;
  Progress* In;
  Progress* Out;
  uint64_t Steps;
};

// Moves OUT on one step each time IN has come one further, as a thread that
// hands work on in order does.
void Echo(void* arg) {
  Relay& r = *static_cast<Relay*>(arg);
  for (uint64_t k = 1; k <= r.Steps; ++k) {
    if (WaitProgress(*r.Pool, *r.In, k) < k) return;
    Advance(*r.Pool, *r.Out, k);
  }
}

void BumpOnce(void* arg) {
  Relay& r = *static_cast<Relay*>(arg);
  Bump(*r.Pool, *r.Out);
}

// Two threads hand a count back and forth, each waiting for the other, and
// every step arrives; a stop ends a wait that would last for good; bumps
// from many jobs all count.
TEST(Progress, CountsHandedOnArriveAndAStopEndsTheWait) {
  WorkerPool pool;
  ASSERT_EQ(StartWorkers(pool, 2), 2u);
  Progress ping, pong;
  constexpr uint64_t kSteps = 2000;
  Relay echo{&pool, &ping, &pong, kSteps};
  bool echoed = false;
  PostJob(pool, Echo, &echo, &echoed);
  for (uint64_t k = 1; k <= kSteps; ++k) {
    Advance(pool, ping, k);
    ASSERT_GE(WaitProgress(pool, pong, k), k);
  }
  WaitJob(pool, &echoed);

  Progress never, answer;
  Relay stuck{&pool, &never, &answer, 1};
  bool ended = false;
  PostJob(pool, Echo, &stuck, &ended);
  StopProgress(pool, never);
  WaitJob(pool, &ended);
  EXPECT_EQ(answer.Count.load(), 0u);
  EXPECT_EQ(WaitProgress(pool, never, 5), 0u);

  Progress bumps;
  Relay bumper{&pool, nullptr, &bumps, 0};
  bool done[50];
  for (bool& d : done) PostJob(pool, BumpOnce, &bumper, &d);
  EXPECT_EQ(WaitProgress(pool, bumps, 50), 50u);
  for (bool& d : done) WaitJob(pool, &d);
  StopWorkers(pool);
}
}  // namespace
