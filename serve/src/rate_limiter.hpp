#pragma once

/// @file
/// @brief `RateLimiter`: how many requests each client address may make, as a token bucket per
/// address, so that one flooding client gets 429 and the others are still answered.

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace fxserve {

/// @brief A bucket of `2 × rate` requests per address, refilled at `rate` a second. Used from one
/// thread; the number of addresses remembered is bounded.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  /// @param rate requests a second; 0 or less lets everything through
  explicit RateLimiter(double rate) : rate_(rate) {}

  /// @brief Whether `address` may make a request at `now` (and takes one from its bucket).
  [[nodiscard]] bool allow(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  static constexpr std::size_t most_addresses = 4096;

  double rate_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace fxserve
