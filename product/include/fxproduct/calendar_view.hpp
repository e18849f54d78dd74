#pragma once

/// @file
/// @brief Calendar events as a trader sees them: filtered, their times moved to the display
/// zone, and as rows with stable field names for every front end that prints or serves them.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxcore/record.hpp"
#include "fxproduct/period.hpp"

namespace fxproduct {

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

/// @brief The events of `events` that `view` shows, in their order.
[[nodiscard]] fxcore::CalendarEvents shown_events(fxcore::CalendarEvents events,
                                                  const CalendarView& view);

/// @brief "08:30": a time of day on the 24-hour clock.
[[nodiscard]] std::string clock_text(std::chrono::minutes time_of_day);

/// @brief `text` as a cell: absent when empty, so that no front end shows a made-up value.
[[nodiscard]] fxcore::Value text_or_absent(const std::string& text);

/// @brief The fields of an event row, in order: "source", "id", "date", "time" (24-hour, in the
/// display zone), "time_text" (the page's own), "zone", "currency", "impact", "event", then for
/// each of actual, forecast and previous the page's text, its number ("actual_value"), and for
/// the actual its better/worse mark; then "previous_revised_from", "detail_url" and "instant"
/// (the release's ISO 8601 instant in UTC, for a timed release).
[[nodiscard]] const std::vector<std::string>& event_row_fields();

/// @brief The row of `event` shown at `when` (see `event_row_fields`). Empty texts and
/// unreadable numbers are absent, never 0.
[[nodiscard]] fxcore::Record event_row(const fxcore::CalendarEvent& event, const ShownTime& when,
                                       const CalendarView& view);

/// @brief The rows of the events `view` keeps, in page order.
[[nodiscard]] fxcore::Records event_rows(const fxcore::CalendarEvents& events,
                                         const CalendarView& view);

}  // namespace fxproduct
