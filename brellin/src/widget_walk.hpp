#pragma once

// The one walk over a widget page's rows. It holds the rules every reading of the page shares:
// which cells a row has, how the date is carried down to the rows below, which rows are events
// and which currencies are kept. What an event row becomes is the reading's business: the
// `WidgetEvent` rows keep the page's texts with a date written out, the rich events keep what
// the row says (a day and a clock time, or an all-day or tentative day).
//
// A `Reading` has `event_row(event_row, currency, date)`, called for each kept event row.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"
#include "html/element_texts.hpp"
#include "html/named_descendants.hpp"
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
// What every cell class begins with: most class names of a page are told apart by it alone.
inline constexpr std::string_view cell_class_prefix = "fxst-td-";
static_assert(std::all_of(cell_classes.begin(), cell_classes.end(), [](std::string_view name) {
  return name.starts_with(cell_class_prefix);
}));

using RowCells = std::array<fxcore::html::Element, cell_count>;

/// The `Cell` bits of the classes of each cell of `rows`, found once per cell: a cell is a cell
/// of every row a table nests it in.
inline std::vector<std::uint8_t> cell_classes_of(const fxcore::html::TableRows& rows) {
  std::vector<std::uint8_t> found(rows.cells().size(), 0);
  for (std::size_t k = 0; k < found.size(); ++k) {
    // The class attribute is split once here rather than once for each cell class.
    fxcore::for_each_word(rows.cells()[k].attribute("class").value_or(""),
                          [&](std::string_view class_name) {
                            if (!class_name.starts_with(cell_class_prefix))
                              return true;
                            for (std::size_t i = 0; i < cell_count; ++i) {
                              if (class_name == cell_classes[i])
                                found[k] |= static_cast<std::uint8_t>(1u << i);
                            }
                            return true;
                          });
  }
  return found;
}

/// The cells of row `row`, each the first with its class.
inline RowCells find_cells(const fxcore::html::TableRows& rows,
                           const std::vector<std::uint8_t>& classes, std::size_t row) {
  RowCells cells{};
  const std::span<const fxcore::html::Element> row_cells = rows.cells_of(row);
  const std::size_t first = rows.first_cell_of(row);
  std::uint8_t missing = (1u << cell_count) - 1;
  for (std::size_t c = 0; c < row_cells.size() && missing != 0; ++c) {
    const std::uint8_t wanted = classes[first + c] & missing;
    for (std::size_t i = 0; i < cell_count; ++i) {
      if ((wanted & (1u << i)) != 0)
        cells[i] = row_cells[c];
    }
    missing &= static_cast<std::uint8_t>(~wanted);
  }
  return cells;
}

/// What the walk found of an event row. Texts are made once for the page and shared: reading
/// them for each of many nested rows costs their copies only.
struct EventRow {
  const fxcore::html::Document& document;
  fxcore::html::Element row;
  RowCells cells;
  fxcore::html::Element flag;        // the first b.fxst-flag below the row
  fxcore::html::Element event_link;  // the first a.fxst-eventurl below the row
  const fxcore::html::ElementTexts& texts;

  /// `element.text()`; the empty text for a null element.
  [[nodiscard]] std::string text_of(const fxcore::html::Element& element) const {
    return std::string(texts.of(element));
  }
};

inline std::vector<fxcore::html::Element> row_elements(const fxcore::html::TableRows& rows) {
  std::vector<fxcore::html::Element> elements(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    elements[r] = rows.row(r);
  return elements;
}

// The elements named `name` with class `class_name`, for the first one below each row.
inline fxcore::html::NamedDescendants classed(const fxcore::html::Document& document,
                                              std::string_view name, std::string_view class_name) {
  return fxcore::html::NamedDescendants(
      document, name, [class_name](const auto& element) { return element.has_class(class_name); });
}

template <typename Reading>
void walk_widget_rows(const fxcore::html::Document& document,
                      const std::vector<std::string>& currencies, Reading& reading) {
  CarriedDate current_date;
  fxcore::html::Element date_cell_read;  // the cell `current_date` was read from
  // Every row at any depth, with every cell below it (tables nested in cells included, up to
  // the nesting bound of TableRows).
  const fxcore::html::TableRows rows(document);
  const std::vector<std::uint8_t> classes = cell_classes_of(rows);
  const fxcore::html::ElementTexts texts(row_elements(rows));
  std::optional<fxcore::html::NamedDescendants> flags;
  std::optional<fxcore::html::NamedDescendants> event_links;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const fxcore::html::Element row = rows.row(r);
    const RowCells cells = find_cells(rows, classes, r);
    if (const fxcore::html::Element date = cells[date_cell]; date && date != date_cell_read) {
      if (const std::string_view text = texts.of(date); !text.empty()) {
        current_date = CarriedDate(std::string(text));
        date_cell_read = date;
      }
    }

    if (!row.has_class("fxit-eventrow"))
      continue;
    const std::string_view currency = texts.of(cells[currency_cell]);
    if (std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
      continue;
    if (!flags) {
      flags = classed(document, "b", "fxst-flag");
      event_links = classed(document, "a", "fxst-eventurl");
    }
    reading.event_row(EventRow{document, row, cells, flags->first_below(row),
                               event_links->first_below(row), texts},
                      std::string(currency), current_date);
  }
}

}  // namespace brellin::detail
