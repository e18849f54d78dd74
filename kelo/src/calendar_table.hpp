#pragma once

// The calendar table of a page, shared by the readers of a calendar page (the event records and
// the rich events); the walk over its rows and cells is `CalendarRows` (cell_words.hpp).

#include "html/document.hpp"

namespace kelo::detail {

/// The calendar table of the page (the first table of its second section, or of the whole
/// document when it has fewer than two), or null after printing why there is none.
fxcore::html::Element find_calendar_table(const fxcore::html::Document& soup);

}  // namespace kelo::detail
