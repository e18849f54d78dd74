/*
 * Gives each address a bucket that starts full, refills by the time passed when next asked, and
 * pays one token per allowed request. While the table is full of unfilled buckets, new addresses
 * are refused.
 */
#include "rate_limiter.hpp"

#include <algorithm>

namespace fxserve {

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
  if (rate_ <= 0)
    return true;
  const double burst = 2 * rate_;
  if (buckets_.size() >= most_addresses && !buckets_.contains(address)) {
    // Forget the addresses whose buckets are full again: they lose nothing by it.
    std::erase_if(buckets_, [&](const auto& entry) {
      return entry.second.tokens +
                 std::chrono::duration<double>(now - entry.second.at).count() * rate_ >=
             burst;
    });
    if (buckets_.size() >= most_addresses)
      return false;
  }
  auto [found, added] = buckets_.try_emplace(address, Bucket{burst, now});
  Bucket& bucket = found->second;
  if (!added) {
    // At a rate of 50, an empty bucket holds 25 tokens after half a second and 100 at most.
    bucket.tokens = std::min(
        burst, bucket.tokens + std::chrono::duration<double>(now - bucket.at).count() * rate_);
    bucket.at = now;
  }
  if (bucket.tokens < 1)
    return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace fxserve
