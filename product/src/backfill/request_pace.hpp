#pragma once

// The pace of a backfill's requests: at most so many started per minute, whichever thread
// starts them, and the growing, jittered wait before a page is tried again.

#include <chrono>
#include <mutex>
#include <random>

#include "fxproduct/backfill.hpp"

namespace fxproduct::detail {

class RequestPace {
 public:
  /// `per_minute` 0 lets every request start at once.
  explicit RequestPace(unsigned per_minute);

  /// Blocks until the calling thread's request may start.
  void wait_turn();

 private:
  std::mutex mutex_;
  std::chrono::steady_clock::duration interval_{};
  std::chrono::steady_clock::time_point next_start_;
};

/// The wait before try `retry` + 1 of a page (`retry` counting from 1): `first_wait` doubled
/// for each earlier retry, at most `longest_wait`, of which a random half is waited (so that
/// pages that failed together do not come back together).
[[nodiscard]] std::chrono::milliseconds retry_wait(const BackfillLimits& limits, unsigned retry,
                                                   std::mt19937_64& random);

}  // namespace fxproduct::detail
