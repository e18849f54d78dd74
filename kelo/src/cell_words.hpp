#pragma once

// The rows of a calendar table and the words that sort their cells, found in the cells' markup
// without writing it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "html/document.hpp"
#include "html/element_texts.hpp"
#include "html/markup_words.hpp"
#include "html/table_rows.hpp"

namespace kelo::detail {

/// The words a calendar cell's markup may hold, as bits, in the order the parser tries them.
enum CellWord : unsigned {
  word_event = 1u << 0,
  word_date = 1u << 1,
  word_time = 1u << 2,
  word_currency = 1u << 3,
  word_actual = 1u << 4,
  word_forecast = 1u << 5,
  word_previous = 1u << 6,
};

/// Finds which of the words a cell's markup holds, ASCII letter case ignored: the same answer as
/// `Element::markup_contains(word, Case::ascii_insensitive)` for each word.
class CellWordFinder {
 public:
  CellWordFinder();

  /// The `CellWord` bits of the words found in `cell`'s markup.
  [[nodiscard]] unsigned find(const fxcore::html::Element& cell) const;

  /// `find(cells[k])` into `words[k]` for every k, in one pass: `cells` in document order, nested
  /// or not.
  void find_each(std::span<const fxcore::html::Element> cells,
                 std::vector<std::uint32_t>& words) const;

 private:
  fxcore::html::MarkupWords words_;
};

/// The rows of a calendar table, each with its cells and their words: every `tr` below the table
/// at any depth, and every `td` below each row at any depth, rows and cells of nested tables
/// included (within `fxcore::html::kMaxTableNesting` levels of tables; deeper ones are read as
/// part of the cell that holds them).
class CalendarRows {
 public:
  explicit CalendarRows(fxcore::html::Element calendar_table);

  /// The number of rows.
  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  /// Row `row`.
  [[nodiscard]] fxcore::html::Element row(std::size_t row) const noexcept { return rows_.row(row); }
  /// The cells of row `row`, in document order.
  [[nodiscard]] std::span<const fxcore::html::Element> cells_of(std::size_t row) const noexcept {
    return rows_.cells_of(row);
  }
  /// Every cell of every row (each once), in document order.
  [[nodiscard]] std::span<const fxcore::html::Element> cells() const noexcept {
    return rows_.cells();
  }
  /// The position in `cells()` of the first cell of row `row`.
  [[nodiscard]] std::size_t first_cell_of(std::size_t row) const noexcept {
    return rows_.first_cell_of(row);
  }
  /// The `CellWord` bits of cell `cell` of row `row`.
  [[nodiscard]] unsigned words_of(std::size_t row, std::size_t cell) const noexcept {
    return words_[rows_.first_cell_of(row) + cell];
  }
  /// Whether cell `cell` of row `row` lies in a table nested in the row, and so is a cell of the
  /// rows around it too.
  [[nodiscard]] bool in_nested_table(std::size_t row, std::size_t cell) const noexcept {
    return rows_.in_nested_table(row, cell);
  }
  /// `element.text()` of a cell or an element in one, made once for all the cells.
  [[nodiscard]] std::string_view text_of(const fxcore::html::Element& element) const noexcept {
    return texts_.of(element);
  }

 private:
  fxcore::html::TableRows rows_;
  fxcore::html::ElementTexts texts_;
  std::vector<std::uint32_t> words_;  // by position in rows_.cells()
};

}  // namespace kelo::detail
