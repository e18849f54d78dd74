#pragma once

// The list items of a news section that carry a given text in their markup, with the first link
// and heading below each.

#include <cstddef>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace kelo::news {

/// One `li` whose rendered markup contains the sought text.
struct MatchingItem {
  fxcore::html::Element item;
  fxcore::html::Element first_link;     ///< the first `a` below the item; null when it has none
  fxcore::html::Element first_heading;  ///< the first `h1` below the item; null when it has none

  friend bool operator==(const MatchingItem&, const MatchingItem&) = default;
};

/// How deeply list items may nest in one another (through lists inside items) before an item is
/// read as part of the item holding it. An item's title is the text of its first link, which
/// holds the text of the items nested in it: without a bound, a page of items nested n deep gives
/// titles of a total length quadratic in n (50,000 nested items made gigabytes). Real pages nest
/// two levels at most.
inline constexpr std::size_t kMaxItemNesting = 4;

/// Every `li` below `section`, at any depth (within `kMaxItemNesting` levels of items) and in
/// document order, whose rendered markup (`Element::markup`) contains `needle`, compared
/// case-sensitively.
///
/// An item's markup holds that of every item inside it, so testing and searching each item on
/// its own costs the square of the nesting depth. This searches the section once for all its
/// items instead: linear in its markup.
std::vector<MatchingItem> find_matching_items(fxcore::html::Element section,
                                              std::string_view needle);

/// The same answer, item by item with `Element::markup_contains` and `Element::find_first`.
/// Quadratic in the nesting depth: only the reference that `find_matching_items` is checked and
/// measured against.
std::vector<MatchingItem> find_matching_items_one_by_one(fxcore::html::Element section,
                                                         std::string_view needle);

}  // namespace kelo::news
