#pragma once

// The one walk over a calendar table's rows. It holds the rules every reading of the page
// shares: which cell is which (by the words in its markup, the first word test a cell passes),
// when a date or time is carried down to the rows below, and which rows are kept. What a row
// becomes is the reading's business: the event records keep the page's texts and numbers, the
// rich events everything the page says about the event. Both are made by this one walk, so they
// can never disagree on which rows there are.
//
// A row's cells are every cell below it, those of nested tables included, so a cell is a cell of
// each row around it. Of the cells of one kind in a row, only one decides what the row says (the
// first event cell with a text, the last of the others), so the walk finds that one by the
// cells' words and the lengths of their texts, and the reading is told once per kind and row:
// what a reading does with a cell is done once for the row, never once for each cell around it.
//
// A `Reading` has, for each row with cells:
//   begin_row();
//   marked(kind, cell);             for each kind of marked cell the row has, the last one
//   name(text);                     the first event cell with a non-empty text
//   date(cell);                     the last date cell with a non-empty text (the walk carries it)
//   time(cell);                     the last time cell with a non-empty text
//   carried_time();                 after it, when the last time cell is empty: the last time
//                                   above, if any
//   currency(text);                 the last currency cell
//   actual(cell), forecast(cell), previous(cell): the last of each
//   end_row(row, kept);             kept: the row names an event and has a currency or a time
// where a reading with marked cells (`Reading::kMarks` kinds, 0 for none) says which kind a cell
// is with `mark_of(cell)` (0: none), asked once per cell however many rows hold it.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cell_memo.hpp"
#include "cell_words.hpp"
#include "html/document.hpp"

namespace kelo::detail {

// The cell of each kind that decides what a row says.
struct RowParts {
  std::optional<std::size_t> name, date, time, filled_time, currency, actual, forecast, previous;
};

inline RowParts find_row_parts(const CalendarRows& rows, std::size_t row) {
  const std::span<const fxcore::html::Element> cells = rows.cells_of(row);
  RowParts parts;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const unsigned words = rows.words_of(row, c);
    auto has = [words](CellWord word) { return (words & word) != 0; };
    auto filled = [&] { return !rows.text_of(cells[c]).empty(); };
    if (!parts.name && has(word_event)) {
      if (filled())
        parts.name = c;
    } else if (has(word_date)) {
      if (filled())
        parts.date = c;
    } else if (has(word_time)) {
      parts.time = c;
      if (filled())
        parts.filled_time = c;
    } else if (has(word_currency)) {
      parts.currency = c;
    } else if (has(word_actual)) {
      parts.actual = c;
    } else if (has(word_forecast)) {
      parts.forecast = c;
    } else if (has(word_previous)) {
      parts.previous = c;
    }
  }
  return parts;
}

// The kind of marked cell each cell of `rows` is, by position in `rows.cells()`.
template <typename Reading>
std::vector<unsigned char> marks_of(const CalendarRows& rows, const Reading& reading) {
  std::vector<unsigned char> marks(rows.cells().size());
  for (std::size_t k = 0; k < marks.size(); ++k)
    marks[k] = static_cast<unsigned char>(reading.mark_of(rows.cells()[k]));
  return marks;
}

template <typename Reading>
void walk_calendar_rows(const CalendarRows& rows, Reading& reading) {
  static_assert(Reading::kMarks < 8);
  std::vector<unsigned char> marks;
  if constexpr (Reading::kMarks > 0)
    marks = marks_of(rows, reading);
  // Whether a non-empty time has been met in a time cell of this page; every time cell updates
  // it, kept row or not.
  bool time_carried = false;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::span<const fxcore::html::Element> cells = rows.cells_of(row);
    if (cells.empty())
      continue;  // header rows and the like

    auto text = [&](std::size_t c) { return rows.text_of(cells[c]); };
    auto cell = [&](std::size_t c) {
      return CellInRow{cells[c], text(c), rows.in_nested_table(row, c)};
    };
    reading.begin_row();
    if constexpr (Reading::kMarks > 0) {
      std::array<std::optional<std::size_t>, Reading::kMarks + 1> last_marked;
      const std::size_t first = rows.first_cell_of(row);
      for (std::size_t c = 0; c < cells.size(); ++c)
        last_marked[marks[first + c]] = c;
      for (unsigned kind = 1; kind <= Reading::kMarks; ++kind) {
        if (last_marked[kind])
          reading.marked(kind, cell(*last_marked[kind]));
      }
    }
    const RowParts parts = find_row_parts(rows, row);
    if (parts.name)
      reading.name(std::string(text(*parts.name)));
    if (parts.date)
      reading.date(cell(*parts.date));
    if (parts.filled_time) {
      time_carried = true;
      reading.time(cell(*parts.filled_time));
    }
    if (parts.time != parts.filled_time)
      reading.carried_time();
    if (parts.currency)
      reading.currency(std::string(text(*parts.currency)));
    if (parts.actual)
      reading.actual(cell(*parts.actual));
    if (parts.forecast)
      reading.forecast(cell(*parts.forecast));
    if (parts.previous)
      reading.previous(cell(*parts.previous));
    const bool has_currency = parts.currency && !text(*parts.currency).empty();
    const bool has_time = parts.time && time_carried;
    reading.end_row(rows.row(row), parts.name && (has_currency || has_time));
  }
}

}  // namespace kelo::detail
