#pragma once

// The one walk over a widget page's rows. It holds the rules every reading of the page shares:
// which cells a row has, how the date is carried down to the rows below, which rows are events
// and which currencies are kept. What an event row becomes is the reading's business: the
// `WidgetEvent` rows keep the page's texts with a date written out, the rich events keep what
// the row says (a day and a clock time, or an all-day or tentative day).
//
// A `Reading` has `event_row(row, cells, currency, date)`, called for each kept event row.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"
#include "html/table_rows.hpp"
#include "whitespace.hpp"
#include "widget_datetime.hpp"

namespace brellin::detail {

// The cells a row is read from; each is the first "td" below the row with that class.
enum Cell : std::size_t {
  date_cell,
  currency_cell,
  time_cell,
  actual_cell,
  consensus_cell,
  previous_cell,
  volatility_cell,
  cell_count
};
inline constexpr std::array<std::string_view, cell_count> cell_classes = {
    "fxst-td-date", "fxst-td-currency", "fxst-td-time", "fxst-td-act",
    "fxst-td-cons", "fxst-td-prev",     "fxst-td-vol"};

using RowCells = std::array<fxcore::html::Element, cell_count>;

/// The cells of a row, each the first with its class.
inline RowCells find_cells(std::span<const fxcore::html::Element> row_cells) {
  RowCells cells{};
  std::size_t missing = cell_count;
  for (const fxcore::html::Element& td : row_cells) {
    // The class attribute is split once here rather than once for each cell class.
    const auto classes = td.attribute("class");
    if (!classes)
      continue;
    fxcore::for_each_word(*classes, [&](std::string_view class_name) {
      for (std::size_t i = 0; i < cell_count; ++i) {
        if (!cells[i] && class_name == cell_classes[i]) {
          cells[i] = td;
          --missing;
        }
      }
      return true;
    });
    if (missing == 0)
      break;
  }
  return cells;
}

inline std::string text_of(const fxcore::html::Element& element) {
  return element ? element.text() : std::string();
}

template <typename Reading>
void walk_widget_rows(const fxcore::html::Document& document,
                      const std::vector<std::string>& currencies, Reading& reading) {
  CarriedDate current_date;
  // Every row at any depth, with every cell below it (tables nested in cells included, up to
  // the nesting bound of TableRows).
  const fxcore::html::TableRows rows(document);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const fxcore::html::Element row = rows.row(r);
    const RowCells cells = find_cells(rows.cells_of(r));
    if (std::string date = text_of(cells[date_cell]); !date.empty())
      current_date = CarriedDate(std::move(date));

    if (!row.has_class("fxit-eventrow"))
      continue;
    std::string currency = text_of(cells[currency_cell]);
    if (std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
      continue;
    reading.event_row(row, cells, std::move(currency), current_date);
  }
}

}  // namespace brellin::detail
