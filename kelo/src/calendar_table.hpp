#pragma once

// The calendar table of a page, shared by the readers of a calendar page (the event records and
// the rich events); the walk over its rows and cells is `walk_calendar_rows`
// (calendar_walk.hpp).

#include <string_view>

#include "html/document.hpp"

namespace kelo::detail {

/// The class the site gives its calendar table.
inline constexpr std::string_view calendar_table_class = "calendar__table";

/// The calendar table of the page as the event records find it: the first table of its second
/// section; for a page with fewer than two sections, the first table with the calendar's class,
/// else the first table of the whole document (a sidebar's small month calendar may come before
/// the calendar itself). Null after printing why there is none.
fxcore::html::Element find_calendar_table(const fxcore::html::Document& soup);

/// The first table with the calendar's class wherever it sits, silently; null when there is
/// none.
fxcore::html::Element find_calendar_table_by_class(const fxcore::html::Document& soup);

}  // namespace kelo::detail
