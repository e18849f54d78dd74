#pragma once

// The words that sort the cells of a calendar row, found in one pass over a cell's markup.

#include <string>

#include "html/document.hpp"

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
/// `Element::markup_contains(word, Case::ascii_insensitive)` for each word, from a single
/// writing of the markup into a buffer that is reused from cell to cell.
class CellWordFinder {
 public:
  /// The `CellWord` bits of the words found in `cell`'s markup.
  unsigned find(const fxcore::html::Element& cell);

 private:
  std::string markup_;
};

}  // namespace kelo::detail
