#pragma once

/// @file
/// @brief `Change`: one thing that differs between two readings of a calendar, as a front end
/// shows it ("CPI m/m: forecast 0.2% -> 0.3%").

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxstore {

/// @brief What changed about an event.
enum class ChangeKind : std::uint8_t {
  actual_released,   ///< the actual figure appeared (or was corrected)
  forecast_revised,  ///< the forecast (consensus) changed
  previous_revised,  ///< the previous figure changed
  time_moved,        ///< the event's day or time changed
  impact_changed,    ///< the impact level changed
  event_added,       ///< the event appeared on a day that had been looked at before
  event_gone,        ///< the event is no longer listed in a period that listed it
};

/// @brief "actual released", "forecast revised", "previous revised", "time moved", "impact
/// changed", "event added", "event gone": words for a front end's list.
[[nodiscard]] constexpr std::string_view to_string(ChangeKind kind) noexcept {
  switch (kind) {
    case ChangeKind::actual_released:
      return "actual released";
    case ChangeKind::forecast_revised:
      return "forecast revised";
    case ChangeKind::previous_revised:
      return "previous revised";
    case ChangeKind::time_moved:
      return "time moved";
    case ChangeKind::impact_changed:
      return "impact changed";
    case ChangeKind::event_added:
      return "event added";
    case ChangeKind::event_gone:
      break;
  }
  return "event gone";
}

/// @brief One change of one event, with what the store held before and what it holds now.
struct Change {
  ChangeKind kind = ChangeKind::event_added;
  /// @brief The event's identity (`fxcore::event_key`).
  std::string event_key;
  fxcore::EventSource source = fxcore::EventSource::forex_factory;
  /// @brief The event's day as the store holds it now; absent for an undated event.
  std::optional<std::chrono::year_month_day> date;
  std::string currency;
  /// @brief The event's name ("CPI m/m").
  std::string name;
  /// @brief The text before the change: a figure ("0.2%"), a time ("8:30am"), a day
  /// ("2026-03-11"), an impact ("medium"); empty for an added or gone event and for a figure that
  /// was empty.
  std::string old_text;
  /// @brief The text after the change, written like `old_text`.
  std::string new_text;
  /// @brief When the store saw the change.
  std::chrono::sys_seconds at{};

  friend bool operator==(const Change&, const Change&) = default;
};

/// @brief Changes in the order they were seen.
using Changes = std::vector<Change>;

}  // namespace fxstore
