#pragma once

/// @file
/// @brief `RefreshPlan`: when a calendar should be fetched again so that released figures show
/// shortly after their release time. Every front end that keeps a calendar fresh (the window,
/// the service) follows this one plan.

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace fxproduct {

/// @brief How long after a release the calendar looks again, and how it backs off after a
/// failed fetch.
struct RefreshTiming {
  /// @brief The first look after a release time.
  std::chrono::seconds first_look{20};
  /// @brief The second look, when the first still found no actual figure.
  std::chrono::seconds second_look{120};
  /// @brief The wait after the first failed fetch; each further failure doubles it.
  std::chrono::seconds first_backoff{30};
  /// @brief The longest wait after failures.
  std::chrono::seconds longest_backoff{900};
};

/// @brief One event of the kept calendar as the plan sees it.
struct ScheduledRelease {
  std::chrono::sys_seconds at;  ///< The release time.
  bool actual_empty = true;     ///< Whether the last result has no actual figure yet.
};

/// @brief Decides when a calendar is fetched again: `first_look` after each release time of an
/// event without an actual figure, again `second_look` after it if the figure is still missing,
/// never while its own fetch runs, later and later after failures, and never when turned off.
///
/// It keeps no timer: its owner asks `due()` (on a timer or a loop of its own) and reports the
/// fetches it starts. The clock is injected so that the rules can be tested without waiting.
class RefreshPlan {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;

  /// @brief A plan reading the time from `clock`.
  explicit RefreshPlan(Clock clock, RefreshTiming timing = {});

  /// @brief Turns refreshing on or off.
  void set_enabled(bool enabled) noexcept { enabled_ = enabled; }
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }

  /// @brief The events of a result just received, fetched by a query started at `fetched_at`.
  /// Release looks at or before `fetched_at` are taken as done; failures are forgotten.
  void set_releases(std::vector<ScheduledRelease> releases, std::chrono::sys_seconds fetched_at);

  /// @brief When the next refresh is due; nothing when none is planned or refreshing is off.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_refresh() const;
  /// @brief Whether a refresh should start now: one is planned, its time has come, and no fetch
  /// of this plan is in flight.
  [[nodiscard]] bool due() const;

  /// @brief A refresh fetch has started (at the clock's now).
  void query_started();
  /// @brief The refresh fetch ended without a result; the next try waits longer.
  void query_failed();
  /// @brief Whether a refresh fetch is in flight.
  [[nodiscard]] bool in_flight() const noexcept { return in_flight_; }

  /// @brief How long the plan waits after `failures` failed fetches in a row: `first_backoff`,
  /// doubled for each further failure, at most `longest_backoff`; zero for none.
  [[nodiscard]] std::chrono::seconds backoff(int failures) const noexcept;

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

}  // namespace fxproduct
