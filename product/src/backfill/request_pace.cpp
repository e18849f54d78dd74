/*
 * Spaces out the starts of requests across threads and works out the wait before a failed page is
 * tried again. The workers of a run share one RequestPace; retry_wait keeps no state but the
 * caller's random engine.
 */
#include "request_pace.hpp"

#include <algorithm>
#include <thread>

namespace fxproduct::detail {

using namespace std::chrono;

RequestPace::RequestPace(unsigned per_minute)
    : interval_(per_minute == 0 ? steady_clock::duration::zero()
                                : duration_cast<steady_clock::duration>(minutes(1)) / per_minute),
      next_start_(steady_clock::now()) {}

void RequestPace::wait_turn() {
  steady_clock::time_point start;
  {
    const std::lock_guard lock(mutex_);
    // Reserves a start under the lock and sleeps after releasing it. At 60 per minute, three
    // threads arriving together start at 0, 1 and 2 s; idle time is not saved up for a burst.
    start = std::max(steady_clock::now(), next_start_);
    next_start_ = start + interval_;
  }
  std::this_thread::sleep_until(start);
}

milliseconds retry_wait(const BackfillLimits& limits, unsigned retry, std::mt19937_64& random) {
  milliseconds wait = limits.first_wait;
  // With a first wait of 1 s and a longest of 10 s, retry 3 doubles twice to 4 s and then waits
  // between 2 and 4 s. Stopping at the longest wait also keeps the doubling from running on.
  for (unsigned i = 1; i < retry && wait < limits.longest_wait; ++i)
    wait *= 2;
  wait = std::min(wait, limits.longest_wait);
  std::uniform_int_distribution<milliseconds::rep> jitter(0, wait.count() / 2);
  return wait - milliseconds(jitter(random));
}

}  // namespace fxproduct::detail
