// OnDemandPool: the loopback server's workers start as connections need them, never beyond the
// most, and every task queued runs.

#include "on_demand_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Holds each task until `count` tasks are inside at once, or gives up after a while.
class Meeting {
 public:
  explicit Meeting(int count) : left_(count) {}

  // True when all met; false when they did not within the time.
  bool arrive_and_wait() {
    std::unique_lock lock(mutex_);
    if (--left_ <= 0)
      all_here_.notify_all();
    return all_here_.wait_for(lock, 5s, [this] { return left_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_here_;
  int left_;
};

TEST(OnDemandPool, OneTaskAtATimeNeedsOneWorkerAndTasksAtOnceGetOneEach) {
  fxdemo::OnDemandPool pool(8);
  for (int i = 0; i < 5; ++i) {
    std::promise<void> done;
    pool.enqueue([&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    // The task has ended; its worker goes back to waiting an instant later.
    for (int tries = 0; tries < 500 && pool.idle() == 0; ++tries)
      std::this_thread::sleep_for(1ms);
    ASSERT_EQ(pool.idle(), 1U);
  }
  EXPECT_EQ(pool.started(), 1U) << "a worker waiting for work takes the next task";

  // Three tasks that only finish together: each needs a worker of its own.
  Meeting meeting(3);
  std::vector<std::promise<bool>> met(3);
  for (auto& promise : met)
    pool.enqueue([&meeting, &promise] { promise.set_value(meeting.arrive_and_wait()); });
  for (auto& promise : met)
    EXPECT_TRUE(promise.get_future().get()) << "the tasks did not run at the same time";
  EXPECT_EQ(pool.started(), 3U);
  pool.shutdown();
}

TEST(OnDemandPool, StaysWithinItsMostAndRunsEveryQueuedTaskBeforeShuttingDown) {
  std::atomic<int> ran = 0;
  {
    fxdemo::OnDemandPool pool(2);
    for (int i = 0; i < 20; ++i)
      pool.enqueue([&ran] {
        std::this_thread::sleep_for(1ms);
        ++ran;
      });
    EXPECT_LE(pool.started(), 2U);
    pool.shutdown();
    EXPECT_EQ(ran.load(), 20) << "shutting down drops no queued task";
    pool.enqueue([&ran] { ++ran; });  // after shutdown: refused, not run on a stopped pool
  }
  EXPECT_EQ(ran.load(), 20);
}

}  // namespace
