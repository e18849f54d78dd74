// Widget events as rich calendar events.

#include "brellin/calendar_events.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "figure_text.hpp"

namespace brellin {
namespace {

// The text of `key`; the empty text when the event has none.
std::string text_of(const WidgetEvent& event, std::string_view key) {
  const fxcore::Value* value = event.find(key);
  const std::string* text = value ? value->if_text() : nullptr;
  return text ? *text : std::string();
}

// Digits at `text[pos, pos + count)` as a number; nothing unless all are ASCII digits.
std::optional<unsigned> digits_at(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size())
    return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

// Reads "2025.01.06 08:30:00" into the event's date, time of day and time text.
void set_date_and_time(std::string_view text, fxcore::CalendarEvent& event) {
  if (text.size() != 19 || text[4] != '.' || text[7] != '.' || text[10] != ' ' || text[13] != ':')
    return;
  const auto year = digits_at(text, 0, 4);
  const auto month = digits_at(text, 5, 2);
  const auto day = digits_at(text, 8, 2);
  const auto hour = digits_at(text, 11, 2);
  const auto minute = digits_at(text, 14, 2);
  if (!year || !month || !day || !hour || !minute || *hour > 23 || *minute > 59)
    return;
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*year)},
                                         std::chrono::month{*month}, std::chrono::day{*day}};
  if (!date.ok())
    return;
  event.date = date;
  event.time_of_day = std::chrono::hours{*hour} + std::chrono::minutes{*minute};
  event.time_text = std::string(text.substr(11, 5));
}

}  // namespace

fxcore::CalendarEvent to_calendar_event(const WidgetEvent& row) {
  fxcore::CalendarEvent event;
  event.source = fxcore::EventSource::fx_street;
  set_date_and_time(text_of(row, "date"), event);
  event.currency = text_of(row, "currency");
  event.country_code = text_of(row, "country_code");
  event.name = text_of(row, "event");
  event.actual = fxcore::read_figure_text(text_of(row, "actual"));
  event.forecast = fxcore::read_figure_text(text_of(row, "consensus"));
  event.previous = fxcore::read_figure_text(text_of(row, "previous"));
  return event;
}

fxcore::CalendarEvents to_calendar_events(const WidgetEvents& events) {
  fxcore::CalendarEvents result;
  result.reserve(events.size());
  for (const WidgetEvent& event : events)
    result.push_back(to_calendar_event(event));
  return result;
}

}  // namespace brellin
