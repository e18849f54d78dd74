#pragma once

// The words alerts are written in, shared by the engine and the channels.

#include <string>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// "USD CPI m/m": the currency and the event's name.
[[nodiscard]] std::string alert_heading(const fxcore::CalendarEvent& event);
/// "High impact", "Medium impact", "Low impact", "Non-economic" or "Release".
[[nodiscard]] std::string impact_words(fxcore::Impact impact);
/// The site's own verdict where it gives one ("better than expected"), else how the numbers
/// compare ("above forecast"); empty when neither can be said.
[[nodiscard]] std::string verdict(const fxcore::CalendarEvent& event);

}  // namespace fxproduct
