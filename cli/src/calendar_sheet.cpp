/*
 * Turns fetched calendar events into what a command can write: rows for the text formats, or the
 * events themselves for calendar files. Both paths take the same view, so its filters and zones
 * govern both.
 */
#include "calendar_sheet.hpp"

#include <utility>

namespace fxcli {

Sheet calendar_sheet(const fxcore::CalendarEvents& events, const CalendarView& view) {
  Sheet sheet;
  sheet.fields = fxproduct::event_row_fields();
  sheet.table = {
      {"date", "Date", ""},         {"shown_time", "Time (" + view.display_zone + ")", ""},
      {"currency", "Currency", ""}, {"shown_impact", "Impact", "impact"},
      {"event", "Event", ""},       {"actual", "Actual", "actual_mark"},
      {"forecast", "Forecast", ""}, {"previous", "Previous", ""}};

  for (const fxcore::CalendarEvent& event : events) {
    // The shown time is worked out once and passed to both the filter and the row, so an event is
    // kept and printed by the same day and clock.
    const ShownTime when = shown_time(event, view);
    if (!passes_filters(event, when, view))
      continue;
    fxcore::Record row = fxproduct::event_row(event, when, view);
    row.set("shown_time", when.time_of_day ? fxcore::Value(clock_text(*when.time_of_day))
                                           : fxproduct::text_or_absent(event.time_text));
    // An unknown impact leaves the cell without a value instead of printing the word for it.
    row.set("shown_impact", event.impact == fxcore::Impact::unknown
                                ? fxcore::Value()
                                : fxcore::Value(fxcore::to_string(event.impact)));
    sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

CalendarExport calendar_export(fxcore::CalendarEvents events, const CalendarView& view,
                               std::map<std::string, int> sequences) {
  return {fxproduct::shown_events(std::move(events), view), fxproduct::export_zones(view),
          std::move(sequences)};
}

}  // namespace fxcli
