/*
 * Ties the calendar's word list to the general markup search, and uses it to sort all cells of a
 * table once, when its rows are built.
 */
#include "cell_words.hpp"

#include <array>
#include <string_view>

namespace kelo::detail {

namespace {

// In the order of the CellWord bits.
constexpr std::array<std::string_view, 7> kCellWords = {"event",  "date",     "time",    "currency",
                                                        "actual", "forecast", "previous"};

}  // namespace

CellWordFinder::CellWordFinder() : words_(kCellWords) {}

unsigned CellWordFinder::find(const fxcore::html::Element& cell) const {
  return words_.in(cell);
}

CalendarRows::CalendarRows(fxcore::html::Element calendar_table)
    : rows_(calendar_table), texts_(rows_.cells()) {
  // Static, so the word list is prepared on first use and shared by every later table; `find_each`
  // is const and leaves it unchanged.
  static const CellWordFinder finder;
  finder.find_each(rows_.cells(), words_);
}

void CellWordFinder::find_each(std::span<const fxcore::html::Element> cells,
                               std::vector<std::uint32_t>& words) const {
  words_.in_each(cells, words);
}

}  // namespace kelo::detail
