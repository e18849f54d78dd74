// Widget events as rich calendar events.

#include "brellin/calendar_events.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "ascii.hpp"
#include "event_rows.hpp"
#include "figure_text.hpp"
#include "fxcore/nearest_year.hpp"
#include "html/document.hpp"
#include "html/named_descendants.hpp"
#include "widget_datetime.hpp"
#include "widget_walk.hpp"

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

using fxcore::html::Element;

// What a time cell says when it holds no clock time.
enum class TimeWord { none, all_day, tentative };

TimeWord time_word(std::string_view time) {
  if (fxcore::ascii::equals_lower(time, "24h") || fxcore::ascii::equals_lower(time, "all day"))
    return TimeWord::all_day;
  if (fxcore::ascii::equals_lower(time, "tentative") || fxcore::ascii::equals_lower(time, "n/a"))
    return TimeWord::tentative;
  return TimeWord::none;
}

// The impact a volatility class names: a class ending in "vol-1", "-2", "-3" (or naming the
// level); unknown when none of the element's classes does.
fxcore::Impact impact_of_classes(const Element& element) {
  using fxcore::Impact;
  Impact found = Impact::unknown;
  fxcore::for_each_word(element.attribute("class").value_or(""), [&found](std::string_view word) {
    if (word.ends_with("vol-3") || fxcore::ascii::equals_lower(word, "high"))
      found = Impact::high;
    else if (word.ends_with("vol-2") || fxcore::ascii::equals_lower(word, "medium"))
      found = Impact::medium;
    else if (word.ends_with("vol-1") || fxcore::ascii::equals_lower(word, "low"))
      found = Impact::low;
    return found == Impact::unknown;
  });
  return found;
}

std::string two_digits(unsigned number) {
  return {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
}

// The rows as rich events: the day and clock time, or the day of an all-day or tentative row
// (never made midnight), and the impact where the page has the volatility column.
class EventReading {
 public:
  explicit EventReading(std::chrono::year_month_day reference) : reference_(reference) {}

  void event_row(const detail::EventRow& row, std::string currency,
                 const CarriedDate& current_date) {
    fxcore::CalendarEvent event;
    event.source = fxcore::EventSource::fx_street;
    set_date_and_time(current_date, row.text_of(row.cells[detail::time_cell]), event);
    event.currency = std::move(currency);
    event.country_code = row.text_of(row.flag);
    event.name = row.text_of(row.event_link);
    event.impact = read_volatility(row.document, row.cells[detail::volatility_cell]);
    event.actual = fxcore::read_figure_text(row.text_of(row.cells[detail::actual_cell]));
    event.forecast = fxcore::read_figure_text(row.text_of(row.cells[detail::consensus_cell]));
    event.previous = fxcore::read_figure_text(row.text_of(row.cells[detail::previous_cell]));
    events_.push_back(std::move(event));
  }

  [[nodiscard]] fxcore::CalendarEvents take() && { return std::move(events_); }

 private:
  // The volatility column's mark: the cell's classes, else those of the first span below it
  // whose classes name one. The spans are gathered once for the page: the cells of nested rows
  // nest too, and searching each of them would read the innermost spans once per level.
  fxcore::Impact read_volatility(const fxcore::html::Document& document, const Element& cell) {
    if (!cell)
      return fxcore::Impact::unknown;
    if (const fxcore::Impact own = impact_of_classes(cell); own != fxcore::Impact::unknown)
      return own;
    if (!marked_spans_)
      marked_spans_.emplace(document, "span", [](const Element& span) {
        return impact_of_classes(span) != fxcore::Impact::unknown;
      });
    const Element span = marked_spans_->first_below(cell);
    return span ? impact_of_classes(span) : fxcore::Impact::unknown;
  }

  void set_date_and_time(const CarriedDate& current_date, const std::string& time,
                         fxcore::CalendarEvent& event) const {
    if (current_date.text().empty())
      return;
    const TimeWord word = time_word(time);
    const bool untimed = word != TimeWord::none || time.empty();
    try {
      const DayAndTime read = current_date.read_with(untimed ? "00:00" : time);
      event.date = fxcore::nearest_year(std::chrono::month{read.month}, std::chrono::day{read.day},
                                        reference_);
      if (!event.date)
        throw DateTimeTextError("day is out of range for month");
      if (untimed) {
        event.time_text = time;
      } else {
        event.time_of_day = std::chrono::hours{read.hour} + std::chrono::minutes{read.minute};
        event.time_text = two_digits(read.hour) + ":" + two_digits(read.minute);
      }
    } catch (const DateTimeTextError& error) {
      event.date.reset();
      print_datetime_error(current_date, untimed ? std::string_view("00:00") : time, error);
    }
  }

  std::chrono::year_month_day reference_;
  fxcore::CalendarEvents events_;
  std::optional<fxcore::html::NamedDescendants> marked_spans_;
};

}  // namespace

fxcore::CalendarEvents read_calendar_events(std::string_view html,
                                            const std::vector<std::string>& currencies,
                                            std::chrono::year_month_day reference_date) {
  EventReading reading(reference_date);
  detail::walk_widget_rows(fxcore::html::Document(html), currencies, reading);
  return std::move(reading).take();
}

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
