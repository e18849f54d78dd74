#pragma once

/// @file
/// @brief The periods a calendar command asks for, from the product layer.

#include "fxproduct/period.hpp"

namespace fxcli {

using fxproduct::Date;
using fxproduct::DateTextError;
using fxproduct::format_date;
using fxproduct::longest_range_days;
using fxproduct::parse_date;
using fxproduct::parse_month;
using fxproduct::Period;
using fxproduct::week_start;

}  // namespace fxcli
