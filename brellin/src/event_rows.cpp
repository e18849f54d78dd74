#include "event_rows.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "console.hpp"
#include "html/document.hpp"
#include "widget_datetime.hpp"

namespace brellin {
namespace {

using fxcore::html::Document;
using fxcore::html::Element;

// The cells a row is read from; each is the first "td" below the row with that class.
enum Cell : std::size_t {
  date_cell,
  currency_cell,
  time_cell,
  actual_cell,
  consensus_cell,
  previous_cell,
  cell_count
};
constexpr std::array<std::string_view, cell_count> cell_classes = {
    "fxst-td-date", "fxst-td-currency", "fxst-td-time",
    "fxst-td-act",  "fxst-td-cons",     "fxst-td-prev"};

using RowCells = std::array<Element, cell_count>;

RowCells find_cells(const Element& row) {
  RowCells cells{};
  std::size_t missing = cell_count;
  for (const Element& td : row.find_all("td")) {
    for (std::size_t i = 0; i < cell_count; ++i) {
      if (!cells[i] && td.has_class(cell_classes[i])) {
        cells[i] = td;
        --missing;
      }
    }
    if (missing == 0)
      break;
  }
  return cells;
}

Element first_with_class(const Element& row, std::string_view tag, std::string_view class_name) {
  for (const Element& element : row.find_all(tag)) {
    if (element.has_class(class_name))
      return element;
  }
  return {};
}

std::string text_of(const Element& element) {
  return element ? element.text() : std::string();
}

bool is_midnight_word(std::string_view time) {
  constexpr std::array<std::string_view, 2> words = {"n/a", "24h"};
  return time.empty() || std::any_of(words.begin(), words.end(), [time](std::string_view word) {
           return time.size() == word.size() &&
                  std::equal(time.begin(), time.end(), word.begin(), [](char a, char b) {
                    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                  });
         });
}

// The row's "date" value; empty when there is no carried date or it cannot be read.
std::string formatted_datetime(const std::string& current_date, const std::string& time,
                               std::chrono::year_month_day reference_date) {
  if (current_date.empty())
    return {};
  std::string datetime_str = current_date;
  datetime_str.append(is_midnight_word(time) ? " 00:00" : " " + time);
  try {
    return format_in_nearest_year(read_day_and_time(datetime_str), reference_date);
  } catch (const DateTimeTextError& error) {
    fxcore::print_line("Error parsing datetime: " + datetime_str + ", " + error.what());
    return {};
  }
}

}  // namespace

WidgetEvents parse_widget_rows(std::string_view html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date) {
  const Document document(html);
  WidgetEvents events;
  std::string current_date;

  for (const Element& row : document.find_all("tr")) {
    const RowCells cells = find_cells(row);
    if (std::string date = text_of(cells[date_cell]); !date.empty())
      current_date = std::move(date);

    if (!row.has_class("fxit-eventrow"))
      continue;
    std::string currency = text_of(cells[currency_cell]);
    if (std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
      continue;

    const Element flag = first_with_class(row, "b", "fxst-flag");
    WidgetEvent event;
    event.set("date", formatted_datetime(current_date, text_of(cells[time_cell]), reference_date));
    event.set("currency", std::move(currency));
    event.set("country", std::string(flag ? flag.attribute("title").value_or("") : ""));
    event.set("country_code", text_of(flag));
    event.set("event", text_of(first_with_class(row, "a", "fxst-eventurl")));
    event.set("actual", text_of(cells[actual_cell]));
    event.set("consensus", text_of(cells[consensus_cell]));
    event.set("previous", text_of(cells[previous_cell]));
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace brellin
