#pragma once

// The first element of one name below each of many elements of a subtree.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// The elements named `name` below a root, gathered once, answering `Element::find_first(name)`
/// for the root and every element below it in logarithmic time. Asking `find_first` of each of
/// many nested elements scans their shared descendants again for each of them, which costs the
/// square of the depth when the sought element is deep or missing.
///
/// Memory: four bytes per element of that name below the root.
class NamedDescendants {
 public:
  /// The elements named `name` (lower case) below `root`. Throws std::invalid_argument when
  /// `root` is null.
  NamedDescendants(Element root, std::string_view name);
  /// The elements named `name` (lower case) in the whole document that pass `keep` (asked once
  /// for each): `first_below` answers for any element of the document, as a `find_first` that
  /// skips the elements `keep` turns down.
  NamedDescendants(const Document& document, std::string_view name,
                   const std::function<bool(const Element&)>& keep);

  /// The first element of the name below `element`, in document order; null if none. Throws
  /// std::invalid_argument when `element` is neither the root nor below it (nor of the document).
  Element first_below(Element element) const;

 private:
  const Document* document_ = nullptr;
  Element root_;                        // null: the whole document
  std::vector<std::uint32_t> indices_;  // node indices, ascending
};

}  // namespace fxcore::html
