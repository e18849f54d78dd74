#pragma once

/// @file
/// @brief Calendar events as the rows a command prints: the product layer's event rows, with the
/// columns of the terminal table.

#include <map>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxproduct/calendar_view.hpp"
#include "fxproduct/export.hpp"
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

/// @brief A calendar's events as the calendar file formats write them: those its rows show, in
/// their order, with the zones their times are read and shown in.
struct CalendarExport {
  std::vector<fxcore::CalendarEvent> events;
  fxproduct::ExportZones zones;
  /// @brief Each event's revision count from the event store (iCalendar SEQUENCE); empty when
  /// no store keeps the events.
  std::map<std::string, int> sequences;
};

/// @brief The events of `events` that `calendar_sheet` shows as rows, for an export.
[[nodiscard]] CalendarExport calendar_export(fxcore::CalendarEvents events,
                                             const CalendarView& view,
                                             std::map<std::string, int> sequences);

}  // namespace fxcli
