// Rich events from a calendar page: the rows the event records are made of, walked and sorted
// the same way (same table, same cell words, same carrying of dates and times, same rule for
// keeping a row), read with everything the page says about each event.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calendar_event_fields.hpp"
#include "calendar_events_reader.hpp"
#include "calendar_table.hpp"
#include "cell_words.hpp"
#include "figure_text.hpp"
#include "kelo/calendar_events.hpp"
#include "normalisers.hpp"

namespace kelo {
namespace detail {
namespace {

using fxcore::CalendarEvent;
using fxcore::html::Element;

// The page's time text with the clock time it names, if it names one.
struct TimeReading {
  std::string text;
  std::optional<std::chrono::minutes> clock;
};

TimeReading read_time(std::string text) {
  TimeReading time{std::move(text), std::nullopt};
  if (const auto clock = clock_text_to_datetime(time.text))
    time.clock = std::chrono::hours(clock->hour) + std::chrono::minutes(clock->minute);
  return time;
}

// A time text is a few characters. Carried down the rows below it, a huge one would be copied
// into each of them, so what is carried is cut short (at a character boundary); the row that
// holds it keeps it whole.
TimeReading carried(const TimeReading& time) {
  constexpr std::size_t longest_carried = 64;
  if (time.text.size() <= longest_carried)
    return time;
  std::size_t cut = longest_carried;
  while (cut > 0 && (static_cast<unsigned char>(time.text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return TimeReading{time.text.substr(0, cut), time.clock};
}

std::string row_id(const Element& row) {
  for (const std::string_view name : {"data-event-id", "data-eventid"}) {
    if (const auto id = row.attribute(name))
      return std::string(*id);
  }
  return {};
}

std::string detail_link(const Element& cell, std::string_view page_address) {
  for (const Element& link : cell.find_all("a")) {
    if (const auto href = link.attribute("href"); href && !href->empty())
      return absolute_address(*href, page_address);
  }
  return {};
}

}  // namespace

fxcore::CalendarEvents read_calendar_events(const fxcore::html::Document& soup,
                                            std::chrono::year_month_day reference_day,
                                            std::string_view page_address) {
  fxcore::CalendarEvents events;
  const Element calendar_table = find_calendar_table(soup);
  if (!calendar_table)
    return events;

  // Carried down the rows as the records carry their date and time texts: the day by every
  // row with a non-empty date cell, the time by every row with a non-empty time cell.
  std::optional<std::chrono::year_month_day> last_day;
  bool seen_date = false;
  std::optional<TimeReading> last_time;

  const CalendarRows rows(calendar_table);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::span<const Element> cells = rows.cells_of(row);
    if (cells.empty())
      continue;

    CalendarEvent event;
    std::optional<TimeReading> time;  // absent: the row has no time cell
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Element& cell = cells[c];
      // The class attribute is looked into before it is split: most cells are neither.
      const std::string_view classes = cell.attribute("class").value_or("");
      if (classes.find("calendar__impact") != std::string_view::npos &&
          cell.has_class("calendar__impact"))
        event.impact = read_impact(cell);
      else if (classes.find("calendar__detail") != std::string_view::npos &&
               cell.has_class("calendar__detail"))
        event.detail_url = detail_link(cell, page_address);

      const unsigned words = rows.words_of(row, c);
      auto has = [words](CellWord word) { return (words & word) != 0; };
      if (event.name.empty() && has(word_event)) {
        event.name = cell.text();
      } else if (has(word_date)) {
        std::string text = cell.text();
        if (!text.empty()) {
          last_day = read_day(text, reference_day);
          seen_date = true;
        }
      } else if (has(word_time)) {
        std::string text = cell.text();
        if (text.empty()) {
          time = last_time ? last_time : TimeReading{};
        } else {
          time = read_time(std::move(text));
          last_time = carried(*time);
        }
      } else if (has(word_currency)) {
        event.currency = cell.text();
      } else if (has(word_actual)) {
        event.actual = fxcore::read_figure_text(cell.text());
        event.actual.mark = read_outcome(cell);
      } else if (has(word_forecast)) {
        event.forecast = fxcore::read_figure_text(cell.text());
      } else if (has(word_previous)) {
        event.previous = fxcore::read_figure_text(cell.text());
        event.previous.mark = read_outcome(cell);
        event.previous_revised_from = read_revised_from(cell);
      }
    }
    const bool has_time = time && !time->text.empty();
    if (event.name.empty() || (event.currency.empty() && !has_time))
      continue;
    if (seen_date)  // also for a row without a date cell, or with an empty one
      event.date = last_day;
    if (time) {
      event.time_text = std::move(time->text);
      event.time_of_day = time->clock;
    }
    event.id = row_id(rows.row(row));
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace detail

fxcore::CalendarEvents read_calendar_events(std::string_view html,
                                            std::chrono::year_month_day reference_day,
                                            std::string_view page_address) {
  const fxcore::html::Document soup(html);
  return detail::read_calendar_events(soup, reference_day, page_address);
}

}  // namespace kelo
