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
}  // namespace
