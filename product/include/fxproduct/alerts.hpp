#pragma once

/// @file
/// @brief `AlertEngine`: which followed releases to warn about, and when: a chosen number of
/// minutes before the release, when the actual figure comes out, and when a forecast or
/// previous figure is revised. The window, the service and the command line share it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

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
  /// @brief Whether a revised forecast or previous figure is announced.
  bool on_revision = false;

  /// @brief Whether `event` is followed.
  [[nodiscard]] bool follows(const fxcore::CalendarEvent& event) const;
};

/// @brief Before the release, the release itself, or a revised figure.
enum class AlertKind : std::uint8_t { upcoming, released, revised };

/// @brief "upcoming", "released" or "revised".
[[nodiscard]] std::string_view to_string(AlertKind kind) noexcept;
/// @brief The kind `to_string` names; nothing for another text.
[[nodiscard]] std::optional<AlertKind> alert_kind_from_string(std::string_view text) noexcept;

/// @brief One warning to give.
struct Alert {
  AlertKind kind = AlertKind::upcoming;
  std::string event_key;
  /// @brief "USD CPI m/m in 10 min", "USD CPI m/m: 0.4%", "USD CPI m/m revised".
  std::string title;
  /// @brief "High impact at 8:30am. Forecast 0.3%, previous 0.2%.", "Actual 0.4% against
  /// forecast 0.3%: better than expected.", "Forecast revised: 0.3% → 0.4%."
  std::string text;
  /// @brief The reading of the event the alert is about.
  fxcore::CalendarEvent event;
  /// @brief The release instant.
  std::chrono::sys_seconds release{};
  /// @brief What was revised ("Forecast revised: 0.3% → 0.4%"); empty for other kinds.
  std::string change;
  /// @brief After this instant the alert is of no use and is not sent any more: an upcoming
  /// warning at the release, the others some hours after it.
  std::chrono::sys_seconds expires{};

  /// @brief The alert's identity, the same in every run: "upcoming|<event key>",
  /// "released|<event key>", "revised|<event key>|<forecast>|<previous>".
  [[nodiscard]] std::string id() const;
};

/// @brief Watches the events of the shown or kept calendars and says which alerts are due, each
/// at most once: an upcoming alert from the longest `minutes_before` of the rules that follow
/// the event until the release, a released alert once the actual figure is known, a revised
/// alert when a later reading changes the forecast or previous figure. Events released before
/// the engine was made never alert. The clock is injected, so that a test can move time by
/// hand; the alerts already given can be handed over to a later engine (the next start), which
/// then does not repeat them.
///
/// An event is followed when any rule follows it; which rules follow which event is worked out
/// when the event or the rules change, so that `poll` stays cheap for many events and rules.
class AlertEngine {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;
  /// @brief The instant of an event's release; nothing for an event without a clock time.
  using ReleaseTime =
      std::function<std::optional<std::chrono::sys_seconds>(const fxcore::CalendarEvent&)>;
  /// @brief How an upcoming alert writes the time of its release ("13:30 GMT").
  using TimeText = std::function<std::string(std::chrono::sys_seconds)>;

  /// @brief An engine opened at `clock()`'s now, with one rule.
  AlertEngine(Clock clock, ReleaseTime release_time, AlertRule rule = {});

  /// @brief Replaces the rules with `rule`.
  void set_rule(AlertRule rule);
  /// @brief Replaces the rules; an event is followed when any of them follows it.
  void set_rules(std::vector<AlertRule> rules);
  /// @brief The first rule (the window edits one).
  [[nodiscard]] const AlertRule& rule() const noexcept { return rules_.front(); }
  [[nodiscard]] const std::vector<AlertRule>& rules() const noexcept { return rules_; }
  /// @brief Writes release times with `time_text` from now on; without one, an alert gives the
  /// page's own time text.
  void set_time_text(TimeText time_text) { time_text_ = std::move(time_text); }

  /// @brief Events released before `at` never alert (the default is the engine's opening). A
  /// sender with a journal sets it back a while, so that releases out during a restart are
  /// still announced; the journal keeps those already sent from going out twice.
  void set_opened_at(std::chrono::sys_seconds at) noexcept { opened_at_ = at; }

  /// @brief Takes in the events of a calendar result (newer readings replace older ones of the
  /// same event).
  void watch(std::span<const fxcore::CalendarEvent> events);
  /// @brief The alerts due now that were not given before, each marked as given.
  [[nodiscard]] std::vector<Alert> poll();

  /// @brief The alerts given (`Alert::id`), oldest first; at most the latest `remembered`.
  [[nodiscard]] const std::vector<std::string>& given() const noexcept { return given_order_; }
  /// @brief Marks as given what an earlier engine's `given()` returned.
  void restore_given(std::span<const std::string> given);

  /// @brief How many given alerts are remembered.
  static constexpr std::size_t remembered = 20'000;

 private:
  // What the rules say about one event, worked out when either changes.
  struct Following {
    bool followed = false;
    std::chrono::minutes lead{0};
    bool on_release = false;
    bool on_revision = false;
  };
  struct Watched {
    fxcore::CalendarEvent event;
    std::chrono::sys_seconds release;
    Following following;
    std::string change;          // a revision seen and not yet alerted
    bool upcoming_done = false;  // the upcoming alert was looked at in its time
    bool released_done = false;  // the released alert was looked at
  };

  [[nodiscard]] Following following(const fxcore::CalendarEvent& event) const;
  bool give(std::string id);
  void forget_oldest();

  Clock clock_;
  ReleaseTime release_time_;
  TimeText time_text_;
  std::vector<AlertRule> rules_;
  std::chrono::sys_seconds opened_at_;
  std::unordered_map<std::string, Watched> watched_;
  std::unordered_set<std::string> given_;
  std::vector<std::string> given_order_;
};

}  // namespace fxproduct
