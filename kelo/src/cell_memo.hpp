#pragma once

// What a reading makes of a cell, made once per cell. The cell that decides a row's date,
// figures or marks is often the same one for every row a table nests it in; reading it again for
// each of them would cost the square of the nesting.

#include <unordered_map>
#include <utility>

#include "html/document.hpp"

namespace kelo::detail {

template <typename Result>
class CellMemo {
 public:
  /// `read(cell)`, called the first time only.
  template <typename Read>
  const Result& of(const fxcore::html::Element& cell, Read&& read) {
    if (const auto known = results_.find(cell); known != results_.end())
      return known->second;
    return results_.emplace(cell, std::forward<Read>(read)(cell)).first->second;
  }

 private:
  std::unordered_map<fxcore::html::Element, Result> results_;
};

}  // namespace kelo::detail
