#include "event_rows.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <span>

#include "ascii.hpp"
#include "console.hpp"
#include "html/document.hpp"
#include "html/table_rows.hpp"
#include "whitespace.hpp"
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

// Which of `cells` the class names of `td` make it, filling those not found yet. The class
// attribute is split once here rather than once for each cell class.
void take_cell(const Element& td, RowCells& cells, std::size_t& missing) {
  const std::optional<std::string_view> classes = td.attribute("class");
  if (!classes)
    return;
  fxcore::for_each_word(*classes, [&](std::string_view class_name) {
    for (std::size_t i = 0; i < cell_count; ++i) {
      if (!cells[i] && class_name == cell_classes[i]) {
        cells[i] = td;
        --missing;
      }
    }
    return true;
  });
}

RowCells find_cells(std::span<const Element> row_cells) {
  RowCells cells{};
  std::size_t missing = cell_count;
  for (const Element& td : row_cells) {
    take_cell(td, cells, missing);
    if (missing == 0)
      break;
  }
  return cells;
}

std::string text_of(const Element& element) {
  return element ? element.text() : std::string();
}

bool is_midnight_word(std::string_view time) {
  constexpr std::array<std::string_view, 2> words = {"n/a", "24h"};
  return time.empty() || std::any_of(words.begin(), words.end(), [time](std::string_view word) {
           return fxcore::ascii::equals_lower(time, word);
         });
}

// `datetime_str` as it goes into a message: cut short (at a character boundary) when a page
// holds an absurdly long date, since the line is printed again for every row below it.
std::string shown_in_message(std::string_view date, std::string_view time) {
  constexpr std::size_t longest_shown = 256;
  std::string shown(date.substr(0, longest_shown + 1));
  if (shown.size() <= longest_shown)
    shown.append(" ").append(time.substr(0, longest_shown + 1));
  if (shown.size() <= longest_shown)
    return shown;
  std::size_t cut = longest_shown;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0u) == 0x80u)
    --cut;
  shown.resize(cut);
  return shown + "...";
}

// The row's "date" value; empty when there is no carried date or it cannot be read.
std::string formatted_datetime(const CarriedDate& current_date, std::string_view time_str,
                               std::chrono::year_month_day reference_date) {
  if (current_date.text().empty())
    return {};
  // Such events count as starting at midnight.
  const std::string_view time = is_midnight_word(time_str) ? "00:00" : time_str;
  try {
    return format_in_nearest_year(current_date.read_with(time), reference_date);
  } catch (const DateTimeTextError& error) {
    fxcore::print_line("Error parsing datetime: " + shown_in_message(current_date.text(), time) +
                       ", " + error.what());
    return {};
  }
}

WidgetEvents rows_of(const Document& document, const std::vector<std::string>& currencies,
                     std::chrono::year_month_day reference_date) {
  WidgetEvents events;
  CarriedDate current_date;

  // Every row at any depth, with every cell below it (tables nested in cells included, up to
  // the nesting bound of TableRows).
  const fxcore::html::TableRows rows(document);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Element row = rows.row(r);
    const RowCells cells = find_cells(rows.cells_of(r));
    if (std::string date = text_of(cells[date_cell]); !date.empty())
      current_date = CarriedDate(std::move(date));

    if (!row.has_class("fxit-eventrow"))
      continue;
    std::string currency = text_of(cells[currency_cell]);
    if (std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
      continue;

    const Element flag = row.find_first("b", "fxst-flag");
    WidgetEvent event;
    event.set("date", formatted_datetime(current_date, text_of(cells[time_cell]), reference_date));
    event.set("currency", std::move(currency));
    event.set("country", std::string(flag ? flag.attribute("title").value_or("") : ""));
    event.set("country_code", text_of(flag));
    event.set("event", text_of(row.find_first("a", "fxst-eventurl")));
    event.set("actual", text_of(cells[actual_cell]));
    event.set("consensus", text_of(cells[consensus_cell]));
    event.set("previous", text_of(cells[previous_cell]));
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace

WidgetEvents parse_widget_rows(std::string_view html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date) {
  return rows_of(Document(html), currencies, reference_date);
}

WidgetEvents parse_widget_rows(std::string&& html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date) {
  return rows_of(Document(std::move(html)), currencies, reference_date);
}

}  // namespace brellin
