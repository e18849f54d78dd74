#pragma once

// The one walk over a calendar table's rows. It holds the rules every reading of the page
// shares: which cell is which (by the words in its markup, the first word test a cell passes),
// when a date or time is carried down to the rows below, and which rows are kept. What a row
// becomes is the reading's business: the event records keep the page's texts and numbers, the
// rich events everything the page says about the event. Both are made by this one walk, so they
// can never disagree on which rows there are.
//
// A `Reading` has, for each row with cells:
//   begin_row();
//   any_cell(cell);                 every cell, before the word tests
//   name(text);                     the first event cell with a non-empty text
//   date(text);                     a date cell with a non-empty text (the walk carries it)
//   time(text);                     a time cell with a non-empty text
//   carried_time();                 an empty time cell: the last time above, if any
//   currency(text);                 a currency cell (a later one overwrites)
//   actual(cell, text), forecast(cell, text), previous(cell, text)
//   end_row(row, kept);             kept: the row names an event and has a currency or a time
// and, if `Reading::kReadsEveryCell` is false, any_cell is not called.

#include <cstddef>
#include <span>
#include <string>

#include "cell_words.hpp"
#include "html/document.hpp"

namespace kelo::detail {

template <typename Reading>
void walk_calendar_rows(const CalendarRows& rows, Reading& reading) {
  // Whether a non-empty time has been met in a time cell of this page; every time cell updates
  // it, kept row or not.
  bool time_carried = false;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::span<const fxcore::html::Element> cells = rows.cells_of(row);
    if (cells.empty())
      continue;  // header rows and the like

    reading.begin_row();
    bool named = false;
    bool has_currency = false;
    bool has_time = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const fxcore::html::Element& cell = cells[c];
      if constexpr (Reading::kReadsEveryCell)
        reading.any_cell(cell);
      const unsigned words = rows.words_of(row, c);
      auto has = [words](CellWord word) { return (words & word) != 0; };
      if (!named && has(word_event)) {
        std::string text = cell.text();
        if (!text.empty()) {
          named = true;
          reading.name(std::move(text));
        }
      } else if (has(word_date)) {
        std::string text = cell.text();
        if (!text.empty())
          reading.date(std::move(text));
      } else if (has(word_time)) {
        std::string text = cell.text();
        if (text.empty()) {
          has_time = time_carried;
          reading.carried_time();
        } else {
          has_time = true;
          time_carried = true;
          reading.time(std::move(text));
        }
      } else if (has(word_currency)) {
        std::string text = cell.text();
        has_currency = !text.empty();
        reading.currency(std::move(text));
      } else if (has(word_actual)) {
        reading.actual(cell, cell.text());
      } else if (has(word_forecast)) {
        reading.forecast(cell, cell.text());
      } else if (has(word_previous)) {
        reading.previous(cell, cell.text());
      }
    }
    reading.end_row(rows.row(row), named && (has_currency || has_time));
  }
}

}  // namespace kelo::detail
