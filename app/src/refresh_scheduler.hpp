#pragma once

/// @file
/// @brief `RefreshScheduler`: when an open calendar should fetch itself again, so that released
/// figures appear shortly after their release time.

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace fxdesk {

/// @brief How long after a release the calendar looks again, and how it backs off after a
/// failed query.
struct RefreshTiming {
  /// @brief The first look after a release time.
  std::chrono::seconds first_look{20};
  /// @brief The second look, when the first still found no actual figure.
  std::chrono::seconds second_look{120};
  /// @brief The wait after the first failed query; each further failure doubles it.
  std::chrono::seconds first_backoff{30};
  /// @brief The longest wait after failures.
  std::chrono::seconds longest_backoff{900};
};

/// @brief One event of the shown calendar as the scheduler sees it.
struct ScheduledRelease {
  std::chrono::sys_seconds at;  ///< The release time.
  bool actual_empty = true;     ///< Whether the shown result has no actual figure yet.
};

/// @brief Decides when the open calendar refreshes itself: `first_look` after each release time
/// of an event without an actual figure, again `second_look` after it if the figure is still
/// missing, never while its own query runs, later and later after failures, and never when
/// turned off. It keeps no timer: its owner asks `due()` (on a timer of its own) and reports the
/// queries it starts. The clock is injected so that the rules can be tested without waiting.
class RefreshScheduler {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;

  /// @brief A scheduler reading the time from `clock`.
  explicit RefreshScheduler(Clock clock, RefreshTiming timing = {});

  /// @brief Turns refreshing on or off.
  void set_enabled(bool enabled) noexcept { enabled_ = enabled; }
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }

  /// @brief The events of a result just shown, fetched by a query started at `fetched_at`.
  /// Release looks at or before `fetched_at` are taken as done.
  void set_releases(std::vector<ScheduledRelease> releases, std::chrono::sys_seconds fetched_at);

  /// @brief When the next refresh is due; nothing when none is planned or refreshing is off.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_refresh() const;
  /// @brief Whether a refresh should start now: one is planned, its time has come, and no query
  /// of this scheduler is in flight.
  [[nodiscard]] bool due() const;

  /// @brief A refresh query has started (at the clock's now).
  void query_started();
  /// @brief The refresh query ended without a result; the next try waits longer.
  void query_failed();
  /// @brief Whether a refresh query is in flight.
  [[nodiscard]] bool in_flight() const noexcept { return in_flight_; }

 private:
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_look() const;

  Clock clock_;
  RefreshTiming timing_;
  bool enabled_ = true;
  bool in_flight_ = false;
  std::vector<ScheduledRelease> releases_;
  std::chrono::sys_seconds looked_at_{};  // looks up to here are done
  int failures_ = 0;
  std::chrono::sys_seconds retry_after_{};
};

}  // namespace fxdesk
