#pragma once

/// @file
/// @brief Calendar events as the rows a command prints: the product layer's event rows, with the
/// columns of the terminal table.

#include "fxcore/calendar_event.hpp"
#include "fxproduct/calendar_view.hpp"
#include "period.hpp"
#include "sheet.hpp"

namespace fxcli {

using fxproduct::CalendarView;
using fxproduct::clock_text;
using fxproduct::passes_filters;
using fxproduct::shown_time;
using fxproduct::ShownTime;

/// @brief The events `view` keeps, in page order, with the fields of
/// `fxproduct::event_row_fields`, and the terminal table's "shown_time" (the page's text, "All
/// Day" or "Tentative", where there is no clock time) and "shown_impact".
[[nodiscard]] Sheet calendar_sheet(const fxcore::CalendarEvents& events, const CalendarView& view);

}  // namespace fxcli
