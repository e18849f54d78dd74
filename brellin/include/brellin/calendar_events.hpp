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
/// unit. The rows carry no impact, mark, revision or id: those stay unknown or empty.

#include "brellin/brellin.hpp"
#include "brellin/export.hpp"
#include "fxcore/calendar_event.hpp"

namespace brellin {

/// @brief One widget event as a rich event.
[[nodiscard]] BRELLIN_API fxcore::CalendarEvent to_calendar_event(const WidgetEvent& event);

/// @brief The widget's events as rich events, in the same order.
[[nodiscard]] BRELLIN_API fxcore::CalendarEvents to_calendar_events(const WidgetEvents& events);

}  // namespace brellin
