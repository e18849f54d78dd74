#pragma once

// A cell as a reading of calendar rows is handed it, and what the reading makes of a cell, made
// once per cell. The cell that decides a row's date, figures or marks is often the same one for
// every row a table nests it in; reading it again for each of them would cost the square of the
// nesting.

#include <string_view>
#include <unordered_map>
#include <utility>

#include "html/document.hpp"

namespace kelo::detail {

/// A cell of a row, with its text (a view valid during the walk).
struct CellInRow {
  fxcore::html::Element element;
  std::string_view text;
  /// Whether the cell lies in a table nested in the row: only then may it decide other rows
  /// (those around the row) too, and what is read from it is kept.
  bool shared = false;
};

template <typename Result>
class CellMemo {
 public:
  /// `read(cell.element)`, for a shared cell called the first time only.
  template <typename Read>
  const Result& of(const CellInRow& cell, Read&& read) {
    if (!cell.shared) {
      latest_ = std::forward<Read>(read)(cell.element);
      return latest_;
    }
    if (const auto known = kept_.find(cell.element); known != kept_.end())
      return known->second;
    return kept_.emplace(cell.element, std::forward<Read>(read)(cell.element)).first->second;
  }

 private:
  Result latest_{};
  std::unordered_map<fxcore::html::Element, Result> kept_;
};

}  // namespace kelo::detail
