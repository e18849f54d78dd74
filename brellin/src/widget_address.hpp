#pragma once

// Addresses of the calendar widget's three views. Plain concatenation: nothing is encoded here.

#include <string>
#include <string_view>

namespace brellin {

/// The day view in `timezone`; its columns include the volatility.
std::string day_view_address(std::string_view timezone);

/// The week view in `timezone`.
std::string week_view_address(std::string_view timezone);

/// The range view from `start_date` to `end_date` in `timezone`.
std::string range_view_address(std::string_view start_date, std::string_view end_date,
                               std::string_view timezone);

}  // namespace brellin
