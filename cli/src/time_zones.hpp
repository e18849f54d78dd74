#pragma once

/// @file
/// @brief Time-zone names and conversions, from the product layer.

#include "fxproduct/zones.hpp"

namespace fxcli {

using fxproduct::convert_time;
using fxproduct::is_known_zone;
using fxproduct::system_zone;
using fxproduct::utc_widget_zone;
using fxproduct::utc_zone;
using fxproduct::WallClock;
using fxproduct::widget_zone_name;

}  // namespace fxcli
