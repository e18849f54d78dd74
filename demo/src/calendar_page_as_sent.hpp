#pragma once

// The calendar page as a plain fetch receives it (`PageShape::as_sent`), beside the rendered
// page of calendar_page.cpp.

#include <span>
#include <string>
#include <string_view>

#include "fxdemo/pages.hpp"

namespace fxdemo::detail {

/// "better" or "worse" for an actual figure that beat or missed its forecast, as a trader reads
/// it (for unemployment and claims a lower figure is the better one); empty otherwise.
std::string_view actual_mark(const CalendarEvent& event);

/// The page of `events` as a plain fetch receives it.
std::string render_page_as_sent(std::span<const CalendarEvent> events);

}  // namespace fxdemo::detail
