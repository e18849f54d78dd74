#pragma once

// The calendar's value normalisers as plain functions of their text, shared by the client's
// member operations, the page parser and the fuzz targets.

#include <optional>
#include <string_view>

#include "kelo/kelo.hpp"

namespace kelo::detail {

/// A calendar figure ("0.3%", "1.2M", "<0.1%", "1,234.5K") as a number; 0.0 when unreadable.
double figure_to_float(std::string_view value);

/// A clock time ("8:30am", "1:30 PM", "14:00") on 1 January 1900; nothing when unreadable.
std::optional<DateTime> clock_text_to_datetime(std::string_view time_str);

}  // namespace kelo::detail
