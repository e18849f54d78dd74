// The calendar page parser: finds the calendar table, sorts each row's cells by the words in
// their markup, carries dates and times down the page and keeps the rows that name an event.

#include <array>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_parser.hpp"
#include "calendar_table.hpp"
#include "cell_words.hpp"
#include "console.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"
#include "whitespace.hpp"

namespace kelo {

using fxcore::html::Document;
using fxcore::html::Element;

namespace detail {

// The calendar table of the page, or null after printing why there is none.
Element find_calendar_table(const Document& soup) {
  std::vector<Element> sections;
  if (const Element body = soup.find_first("body")) {
    sections = body.find_all("section");
  } else {
    fxcore::print_line("Warning: No body tag found in HTML. Searching entire document.");
    sections = soup.find_all("section");
  }

  if (sections.size() >= 2) {
    const Element table = sections[1].find_first("table");
    if (!table)
      fxcore::print_line("No tables found in calendar section");
    return table;
  }
  fxcore::print_line("Warning: Less than 2 sections found. Looking for table directly.");
  const Element table = soup.find_first("table");
  if (!table)
    fxcore::print_line("No tables found in document");
  return table;
}

}  // namespace detail

namespace {

using detail::find_calendar_table;

// "MonJan 6" -> "Mon Jan 6": the first weekday abbreviation found is taken out wherever it
// stands and put in front, followed by one blank. A date without one stays as it is.
std::string set_weekday_apart(const std::string& date) {
  static constexpr std::array<std::string_view, 7> weekdays = {"Mon", "Tue", "Wed", "Thu",
                                                               "Fri", "Sat", "Sun"};
  for (const std::string_view weekday : weekdays) {
    if (date.find(weekday) == std::string::npos)
      continue;
    std::string rest;
    rest.reserve(date.size());
    for (std::size_t pos = 0; pos < date.size();) {
      if (std::string_view(date).substr(pos, weekday.size()) == weekday) {
        pos += weekday.size();
      } else {
        rest.push_back(date[pos++]);
      }
    }
    std::string result(weekday);
    result.push_back(' ');
    result.append(fxcore::trim(rest));
    return result;
  }
  return date;
}

// What one row has gathered so far; absent texts are empty optionals.
struct RowFields {
  std::optional<std::string> date{""};
  std::optional<std::string> time{""};
  std::string currency;
  std::string name;
  // Integer 0 until the row has such a cell.
  Value actual{0};
  Value forecast{0};
  Value previous{0};

  EventRecord to_record() && {
    EventRecord record;
    record.reserve(7);
    record.set("Date", Value(std::move(date)));
    record.set("Time", Value(std::move(time)));
    record.set("Currency", Value(std::move(currency)));
    record.set("Name", Value(std::move(name)));
    record.set("Actual", std::move(actual));
    record.set("Forecast", std::move(forecast));
    record.set("Previous", std::move(previous));
    return record;
  }
};

}  // namespace

namespace detail {

Records parse_calendar_document(const ForexFactory& client, const Document& soup) {
  const fxcore::MessageScope messages(client.message_listener());
  Records event_data;
  const Element calendar_table = find_calendar_table(soup);
  if (!calendar_table)
    return event_data;

  // Both updated by every row that has the cell, kept or not.
  std::optional<std::string> last_valid_date;
  std::optional<std::string> last_valid_time;

  auto figure = [&client](const std::string& text) -> Value {
    try {
      return client.convert_to_float(text);
    } catch (const std::exception& error) {
      fxcore::print_line(error.what());
      return 0;
    }
  };

  const detail::CalendarRows rows(calendar_table);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::span<const Element> cells = rows.cells_of(row);
    if (cells.empty())
      continue;  // header rows and the like

    RowFields fields;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Element& cell = cells[c];
      const unsigned words = rows.words_of(row, c);
      auto has = [words](detail::CellWord word) { return (words & word) != 0; };
      if (fields.name.empty() && has(detail::word_event)) {
        fields.name = cell.text();
      } else if (has(detail::word_date)) {
        fields.date = cell.text();
        if (fields.date->empty()) {
          fields.date = last_valid_date;
        } else {
          fields.date = set_weekday_apart(*fields.date);
          last_valid_date = fields.date;
        }
      } else if (has(detail::word_time)) {
        fields.time = cell.text();
        if (fields.time->empty()) {
          fields.time = last_valid_time;
        } else {
          last_valid_time = fields.time;
        }
      } else if (has(detail::word_currency)) {
        fields.currency = cell.text();
      } else if (has(detail::word_actual)) {
        fields.actual = figure(cell.text());
      } else if (has(detail::word_forecast)) {
        fields.forecast = figure(cell.text());
      } else if (has(detail::word_previous)) {
        fields.previous = figure(cell.text());
      }
    }

    if (!fields.date || fields.date->empty())
      fields.date = last_valid_date.value_or("");
    const bool has_time = fields.time && !fields.time->empty();
    if (!fields.name.empty() && (!fields.currency.empty() || has_time)) {
      event_data.push_back(std::move(fields).to_record());
    }
  }
  return event_data;
}

}  // namespace detail

Records ForexFactory::parse_soup_data(std::string_view html) const {
  const Document soup(html);
  return detail::parse_calendar_document(*this, soup);
}

}  // namespace kelo
