#pragma once

/// @file
/// @brief Calendar events as the rows a command prints: filtered, their times in the trader's
/// zone.

#include <optional>
#include <set>
#include <string>

#include "fxcore/calendar_event.hpp"
#include "period.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief Which events to keep and how to show their times.
struct CalendarView {
  /// @brief Currency codes to keep, upper case; empty keeps all.
  std::set<std::string> currencies;
  /// @brief The lowest impact kept; absent keeps all, unknown impact included.
  std::optional<fxcore::Impact> lowest_impact;
  /// @brief Only days from `first_day` to `last_day` (as shown) are kept, when set.
  std::optional<Date> first_day;
  std::optional<Date> last_day;
  /// @brief The zone the events' times are in, and the one they are shown in (IANA names).
  std::string page_zone;
  std::string display_zone;
};

/// @brief Where an event stands on the display zone's clock: its day and, for a clock time, the
/// time.
struct ShownTime {
  std::optional<Date> date;
  std::optional<std::chrono::minutes> time_of_day;
};

/// @brief `event`'s day and time moved from the view's page zone to its display zone.
[[nodiscard]] ShownTime shown_time(const fxcore::CalendarEvent& event, const CalendarView& view);

/// @brief Whether `event`, shown at `when`, passes the view's currency, impact and day filters.
[[nodiscard]] bool passes_filters(const fxcore::CalendarEvent& event, const ShownTime& when,
                                  const CalendarView& view);

/// @brief "08:30": a time of day on the 24-hour clock.
[[nodiscard]] std::string clock_text(std::chrono::minutes time_of_day);

/// @brief The events `view` keeps, in page order, with the fields "source", "id", "date",
/// "time" (24-hour, in the display zone), "time_text" (the page's own), "zone", "currency",
/// "impact", "event", then for each of actual, forecast and previous the page's text, its number
/// ("actual_value"), and for the actual its better/worse mark; then "previous_revised_from" and
/// "detail_url". Empty texts and unreadable numbers are absent, never 0.
[[nodiscard]] Sheet calendar_sheet(const fxcore::CalendarEvents& events, const CalendarView& view);

}  // namespace fxcli
