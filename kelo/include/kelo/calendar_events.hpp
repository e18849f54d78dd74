#pragma once

/// @file
/// @brief Rich calendar events from a Forex Factory calendar page: impact, the page's own figure
/// texts, better/worse marks, revisions and the event's identity.
///
/// The event records of `ForexFactory::parse_soup_data` keep their historical shape (figures as
/// numbers, 0 for an empty cell). The functions here read the same rows, kept and dropped by the
/// same rules, into `fxcore::CalendarEvent`s that keep what the page says:
///
/// @code
///   kelo::ForexFactory client(api_key);
///   fxcore::CalendarEvents week = client.get_week_events();       // one fetch, one tree
///   for (const fxcore::CalendarEvent& event : week)
///     if (event.impact == fxcore::Impact::high && event.actual.empty()) { ... }
///
///   // A page already at hand (tests, the command line, the store):
///   using namespace std::chrono;
///   auto march = kelo::read_calendar_events(html, 2026y / March / 15);
/// @endcode
///
/// What each event holds:
/// - `date`: the row's day (carried down from the last dated row, as the records do), its year
///   the one that puts the day nearest to the period's reference day, so a week that crosses the
///   turn of the year dates each row right;
/// - `time_text` and `time_of_day`: the page's time text (carried down when the cell is empty)
///   and, when it is a clock time, that time; "All Day", "Tentative", "Day 1" have none. Times
///   are the page's wall-clock times, not converted to any zone;
/// - `impact`: from the icon class (`icon--ff-impact-red`, `-ora`, `-yel`, `-gra`) or the title
///   ("High Impact Expected", ...) of the impact cell; `Impact::unknown` without either;
/// - `actual`, `forecast`, `previous`: the cell texts as written ("0.4%", "137K"), empty for an
///   empty cell; their number and unit where the text reads as one (never 0 for an empty cell);
///   the better/worse mark of a `better` or `worse` span;
/// - `previous_revised_from`: "0.3%" from a previous figure titled "Revised from 0.3%";
/// - `id` (the row's `data-event-id`) and `detail_url` (the detail cell's link, made absolute
///   against the page's address).

#include <chrono>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "kelo/export.hpp"

namespace kelo {

/// @brief The address of the calendar page, against which a page's relative links are resolved
/// when the caller names no other.
inline constexpr std::string_view forex_factory_calendar_address =
    "https://www.forexfactory.com/calendar";

/// @brief Today's date on the machine's local clock.
[[nodiscard]] KELO_API std::chrono::year_month_day local_today();

/// @brief The rich events of a calendar page's HTML text, in page order: one per row that
/// `ForexFactory::parse_soup_data` makes a record of, with the same warnings for a page without
/// the expected structure (and then no events).
/// @param html the page text.
/// @param reference_day a day inside the period the page shows (for a month page, any day of
///   that month); each row's day, written without a year, takes the year nearest to it.
/// @param page_address the page's own address, for resolving relative detail links.
[[nodiscard]] KELO_API fxcore::CalendarEvents read_calendar_events(
    std::string_view html, std::chrono::year_month_day reference_day,
    std::string_view page_address = forex_factory_calendar_address);

}  // namespace kelo
