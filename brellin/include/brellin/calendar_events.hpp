#pragma once

/// @file
/// @brief The widget's events as rich calendar events (`fxcore::CalendarEvent`), the shape the
/// Forex Factory client gives, so that front ends, the store and the matcher treat both alike.
///
/// @code
///   brellin::Brellin client(api_key);
///   fxcore::CalendarEvents week = brellin::to_calendar_events(client.week());
/// @endcode
///
/// What each event holds: `source` FX Street; `date` and `time_of_day` from the row's resolved
/// "date" (absent when it is empty); `time_text` the clock time "08:30" (the widget writes its
/// all-day and unconfirmed rows at 00:00, which the rows no longer tell apart from a release at
/// midnight); `currency`, `country_code`, `name`; `actual`, `forecast` (the widget's consensus)
/// and `previous` with the page's texts and, where a text reads as a number, its number and
/// unit. The rows carry no impact, mark, revision or id: those stay unknown or empty. To keep
/// all-day and tentative rows as such, read the page with `read_calendar_events`.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "brellin/brellin.hpp"
#include "brellin/export.hpp"
#include "fxcore/calendar_event.hpp"

namespace brellin {

/// @brief The rich events of a widget page's HTML, read in the same walk as the `WidgetEvent`
/// rows (the same rows, in the same order) but from the page itself: a row's day and clock time,
/// or for "24h" (all day), "Tentative" and "n/a" (tentative) and an empty time cell its day with
/// no time of day (`time_text` the page's word, never a made-up 00:00; see `fxcore::timing`);
/// the impact from the volatility column where the page has one. A row whose date cannot be read
/// prints the same "Error parsing datetime: " line as the rows and has no date; the untimed
/// words print nothing.
/// @param html the widget page.
/// @param currencies the currencies whose rows are kept (`Brellin::currency_list()`).
/// @param reference_date a day of the period shown: each row's day takes the year nearest to it.
[[nodiscard]] BRELLIN_API fxcore::CalendarEvents read_calendar_events(
    std::string_view html, const std::vector<std::string>& currencies,
    std::chrono::year_month_day reference_date);

/// @brief One widget event as a rich event.
[[nodiscard]] BRELLIN_API fxcore::CalendarEvent to_calendar_event(const WidgetEvent& event);

/// @brief The widget's events as rich events, in the same order.
[[nodiscard]] BRELLIN_API fxcore::CalendarEvents to_calendar_events(const WidgetEvents& events);

}  // namespace brellin
