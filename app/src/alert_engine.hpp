#pragma once

/// @file
/// @brief `AlertEngine`: which followed events to warn about, and when: a chosen number of
/// minutes before their release, and when their actual figure comes out.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxdesk {

/// @brief Which events the trader follows, and how early to be warned.
struct AlertRule {
  bool enabled = true;
  /// @brief How many minutes before a release the warning comes.
  int minutes_before = 10;
  /// @brief The lowest impact followed; `Impact::high` follows high-impact events only.
  fxcore::Impact lowest_impact = fxcore::Impact::high;
  /// @brief The currencies followed ("USD", "EUR"); empty follows every currency.
  std::vector<std::string> currencies;
  /// @brief Whether a released actual figure is announced too.
  bool on_release = true;

  /// @brief Whether `event` is followed.
  [[nodiscard]] bool follows(const fxcore::CalendarEvent& event) const;
};

/// @brief Before the release, or the release itself.
enum class AlertKind : std::uint8_t { upcoming, released };

/// @brief One warning to show.
struct Alert {
  AlertKind kind = AlertKind::upcoming;
  std::string event_key;
  /// @brief "USD CPI m/m in 10 min", "USD CPI m/m: 0.4%".
  std::string title;
  /// @brief "High impact at 8:30am. Forecast 0.3%, previous 0.2%.", "Actual 0.4% against
  /// forecast 0.3%: better than expected."
  std::string text;
};

/// @brief Watches the events of the shown calendars and says which alerts are due, each at
/// most once per event and kind: an upcoming alert from `minutes_before` before the release
/// until the release, a released alert once the actual figure is shown. Events released before
/// the engine was made (the window opened) never alert. The clock is injected, so that a test
/// can move time by hand; the alerts already given can be handed over to a later engine (the
/// next start of the window), which then does not repeat them.
class AlertEngine {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;
  /// @brief The instant of an event's release; nothing for an event without a clock time.
  using ReleaseTime =
      std::function<std::optional<std::chrono::sys_seconds>(const fxcore::CalendarEvent&)>;

  /// @brief An engine opened at `clock()`'s now.
  AlertEngine(Clock clock, ReleaseTime release_time, AlertRule rule = {});

  /// @brief How an upcoming alert writes the time of its release ("13:30 GMT").
  using TimeText = std::function<std::string(std::chrono::sys_seconds)>;

  /// @brief Replaces the rule.
  void set_rule(AlertRule rule) { rule_ = std::move(rule); }
  /// @brief Writes release times with `time_text` from now on; without one, an alert gives the
  /// page's own time text.
  void set_time_text(TimeText time_text) { time_text_ = std::move(time_text); }
  [[nodiscard]] const AlertRule& rule() const noexcept { return rule_; }

  /// @brief Takes in the events of a calendar result just shown (newer readings replace older
  /// ones of the same event).
  void watch(std::span<const fxcore::CalendarEvent> events);
  /// @brief The alerts due now that were not given before, each marked as given.
  [[nodiscard]] std::vector<Alert> poll();

  /// @brief The alerts given ("upcoming|<event key>", "released|<event key>"), oldest first;
  /// at most the latest `remembered` ones are kept.
  [[nodiscard]] const std::vector<std::string>& given() const noexcept { return given_order_; }
  /// @brief Marks as given what an earlier engine's `given()` returned.
  void restore_given(std::span<const std::string> given);

  /// @brief How many given alerts are remembered.
  static constexpr std::size_t remembered = 1000;

 private:
  struct Watched {
    fxcore::CalendarEvent event;
    std::chrono::sys_seconds release;
  };

  bool give(AlertKind kind, const std::string& key);
  void forget_oldest();

  Clock clock_;
  ReleaseTime release_time_;
  TimeText time_text_;
  AlertRule rule_;
  std::chrono::sys_seconds opened_at_;
  std::unordered_map<std::string, Watched> watched_;
  std::unordered_set<std::string> given_;
  std::vector<std::string> given_order_;
};

}  // namespace fxdesk
