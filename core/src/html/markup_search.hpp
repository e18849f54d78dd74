#pragma once

// One needle sought in the markup of every element of a subtree at once.

#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// Answers `Element::markup_contains(needle, letter_case)` for a root element and every element
/// below it, after writing the root's markup once.
///
/// The markup of an element below the root is a contiguous run of the root's markup, so an
/// occurrence lies inside it exactly when it starts at or after the element's start tag and ends
/// at or before its end tag. Writing the root's markup through a Knuth-Morris-Pratt matcher and
/// settling each element when its end tag is written costs time linear in that markup, however
/// deeply the elements nest; asking each element on its own costs the square of the depth.
///
/// Memory: one bit per node below the root, the matcher's table (four bytes per needle byte),
/// and while searching the start offsets of the elements open at that point. The markup itself is
/// streamed, never held.
class MarkupSearch {
 public:
  /// Searches the markup of `root` for `needle`; with `Case::ascii_insensitive`, `needle` must
  /// be lower case and the markup is compared as if folded to lower case. Throws
  /// std::invalid_argument when `root` is null.
  MarkupSearch(Element root, std::string_view needle, Case letter_case = Case::sensitive);

  /// Whether the markup of `element` contains the needle. Constant time. Throws
  /// std::invalid_argument when `element` is neither the root nor below it.
  bool contains(Element element) const;

 private:
  Element root_;
  std::vector<bool>
      contains_;  // by node index less the root's; false for nodes that aren't elements
};

}  // namespace fxcore::html
