#pragma once

// The rich events of a calendar page's tree, for the queries that already hold the tree.

#include <chrono>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "html/document.hpp"

namespace kelo::detail {

/// As `kelo::read_calendar_events`, on a tree already built.
fxcore::CalendarEvents read_calendar_events(const fxcore::html::Document& soup,
                                            std::chrono::year_month_day reference_day,
                                            std::string_view page_address);

}  // namespace kelo::detail
