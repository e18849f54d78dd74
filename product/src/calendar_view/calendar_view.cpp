/*
 * Turns calendar events into the filtered events or the table rows that a view shows. shown_time
 * moves an event from the page's zone to the display zone, passes_filters judges it by that shown
 * day, and event_row writes its fields. event_rows works the shown time out once and gives it to
 * both, so the day filtered on is the day printed. Missing texts, numbers and times become an
 * empty Value.
 */
#include "fxproduct/calendar_view.hpp"

#include <cstdio>

#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

using fxcore::CalendarEvent;
using fxcore::Value;

// Keeps a missing number apart from a real 0.
Value number_or_absent(const std::optional<double>& number) {
  return number ? Value(*number) : Value();
}

Value mark_or_absent(fxcore::Outcome mark) {
  return mark == fxcore::Outcome::none ? Value() : Value(fxcore::to_string(mark));
}

}  // namespace

// Hours wrap at 24: 605 minutes give "10:05" and 1500 give "01:00".
std::string clock_text(std::chrono::minutes time_of_day) {
  char text[8];
  const auto count = static_cast<int>(time_of_day.count());
  std::snprintf(text, sizeof text, "%02d:%02d", count / 60 % 24, count % 60);
  return text;
}

Value text_or_absent(const std::string& text) {
  return text.empty() ? Value() : Value(text);
}

// An event without a valid date gets neither date nor time. One with a date but no time keeps its
// date as it stands, since without a time there is no moment to convert.
ShownTime shown_time(const CalendarEvent& event, const CalendarView& view) {
  if (!event.date || !event.date->ok())
    return {};
  if (!event.time_of_day)
    return {*event.date, std::nullopt};
  if (view.page_zone == view.display_zone)
    return {*event.date, *event.time_of_day};
  // The date can change along with the time: 23:30 in New York in winter is 04:30 on the next day
  // in London.
  const WallClock shown =
      convert_time({*event.date, *event.time_of_day}, view.page_zone, view.display_zone);
  return {shown.date, shown.time_of_day};
}

// An empty currency set lets every currency through, and both day limits are inclusive. Once
// either limit is set, an event without a date is dropped, because it cannot be placed inside the
// range.
bool passes_filters(const CalendarEvent& event, const ShownTime& when, const CalendarView& view) {
  if (!view.currencies.empty() && !view.currencies.contains(event.currency))
    return false;
  // Compares the enumerators themselves, so the filter depends on Impact being declared from
  // lowest to highest.
  if (view.lowest_impact && event.impact < *view.lowest_impact)
    return false;
  if (view.first_day && (!when.date || *when.date < *view.first_day))
    return false;
  if (view.last_day && (!when.date || *when.date > *view.last_day))
    return false;
  return true;
}

// Filters by the shown day but returns the events unconverted: their dates and times are still
// those of the page's zone. The order is kept.
fxcore::CalendarEvents shown_events(fxcore::CalendarEvents events, const CalendarView& view) {
  std::erase_if(events, [&view](const CalendarEvent& event) {
    return !passes_filters(event, shown_time(event, view), view);
  });
  return events;
}

// The same names in the same order as the record event_row builds; a field added, renamed or moved
// in one must be changed in the other. The list is built on the first call and shared from then
// on.
const std::vector<std::string>& event_row_fields() {
  static const std::vector<std::string> fields{"source",
                                               "id",
                                               "date",
                                               "time",
                                               "time_text",
                                               "zone",
                                               "currency",
                                               "impact",
                                               "event",
                                               "actual",
                                               "actual_value",
                                               "actual_mark",
                                               "forecast",
                                               "forecast_value",
                                               "previous",
                                               "previous_value",
                                               "previous_revised_from",
                                               "detail_url",
                                               "instant"};
  return fields;
}

// Applies no filter itself. `when` must come from shown_time with the same view, because the zone
// column names the view's display zone whatever `when` holds.
fxcore::Record event_row(const CalendarEvent& event, const ShownTime& when,
                         const CalendarView& view) {
  // Taken from the event's own date and time in the page's zone, not from `when`, so the choice of
  // display zone does not affect it.
  const auto instant = release_instant(event, view.page_zone);
  return fxcore::Record{
      {"source", Value(fxcore::to_string(event.source))},
      {"id", text_or_absent(event.id)},
      {"date", when.date ? Value(format_date(*when.date)) : Value()},
      {"time", when.time_of_day ? Value(clock_text(*when.time_of_day)) : Value()},
      {"time_text", text_or_absent(event.time_text)},
      {"zone", Value(view.display_zone)},
      {"currency", text_or_absent(event.currency)},
      {"impact", Value(fxcore::to_string(event.impact))},
      {"event", text_or_absent(event.name)},
      {"actual", text_or_absent(event.actual.text)},
      {"actual_value", number_or_absent(event.actual.value)},
      {"actual_mark", mark_or_absent(event.actual.mark)},
      {"forecast", text_or_absent(event.forecast.text)},
      {"forecast_value", number_or_absent(event.forecast.value)},
      {"previous", text_or_absent(event.previous.text)},
      {"previous_value", number_or_absent(event.previous.value)},
      {"previous_revised_from", text_or_absent(event.previous_revised_from)},
      {"detail_url", text_or_absent(event.detail_url)},
      {"instant", instant ? Value(iso_instant(*instant)) : Value()},
  };
}

fxcore::Records event_rows(const fxcore::CalendarEvents& events, const CalendarView& view) {
  fxcore::Records rows;
  for (const CalendarEvent& event : events) {
    const ShownTime when = shown_time(event, view);
    if (passes_filters(event, when, view))
      rows.push_back(event_row(event, when, view));
  }
  return rows;
}

}  // namespace fxproduct
