/*
 * Decides when the calendar should be fetched again to pick up actual figures still missing. The
 * caller polls due(), reports query_started(), and ends the query with set_releases() or
 * query_failed(); until then due() stays false. A success clears the failures, while a failure
 * leaves the look pending and pushes it back.
 */
#include "fxproduct/refresh_plan.hpp"

#include <algorithm>
#include <utility>

namespace fxproduct {

RefreshPlan::RefreshPlan(Clock clock, RefreshTiming timing)
    : clock_(std::move(clock)), timing_(timing) {}

void RefreshPlan::set_releases(std::vector<ScheduledRelease> releases,
                               std::chrono::sys_seconds fetched_at) {
  releases_ = std::move(releases);
  looked_at_ = fetched_at;
  in_flight_ = false;
  failures_ = 0;
}

std::optional<std::chrono::sys_seconds> RefreshPlan::next_look() const {
  std::optional<std::chrono::sys_seconds> next;
  for (const ScheduledRelease& release : releases_) {
    if (!release.actual_empty)
      continue;
    for (const auto after : {timing_.first_look, timing_.second_look}) {
      const auto look = release.at + after;
      // Only looks after the last fetch count. With looks 1 and 5 minutes after a 13:30 release, a
      // fetch at 13:00 gives 13:31, one at 13:32 gives 13:35, and one at 13:36 gives none.
      if (look > looked_at_ && (!next || look < *next)) {
        next = look;
        break;  // the second look only once the first is done
      }
    }
  }
  return next;
}

std::optional<std::chrono::sys_seconds> RefreshPlan::next_refresh() const {
  if (!enabled_)
    return std::nullopt;
  auto next = next_look();
  if (next && failures_ > 0)
    next = std::max(*next, retry_after_);
  return next;
}

bool RefreshPlan::due() const {
  if (in_flight_)
    return false;
  const auto next = next_refresh();
  return next && *next <= clock_();
}

void RefreshPlan::query_started() {
  in_flight_ = true;
}

std::chrono::seconds RefreshPlan::backoff(int failures) const noexcept {
  if (failures <= 0)
    return std::chrono::seconds{0};
  auto wait = timing_.first_backoff;
  // With a first wait of 30 s and a longest of 300 s, failures wait 30, 60, 120, 240, then 300 s.
  // Stopping at the longest also keeps the doubling from overflowing.
  for (int doubled = 1; doubled < failures && wait < timing_.longest_backoff; ++doubled)
    wait *= 2;
  return std::min(wait, timing_.longest_backoff);
}

void RefreshPlan::query_failed() {
  in_flight_ = false;
  ++failures_;
  retry_after_ = clock_() + backoff(failures_);
}

}  // namespace fxproduct
