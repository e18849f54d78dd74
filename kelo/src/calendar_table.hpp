#pragma once

// The calendar table of a page and the walk over its rows and cells, shared by the readers of a
// calendar page (the event records and the rich events).

#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace kelo::detail {

/// The calendar table of the page (the first table of its second section, or of the whole
/// document when it has fewer than two), or null after printing why there is none.
fxcore::html::Element find_calendar_table(const fxcore::html::Document& soup);

/// The elements of `found` (all elements named `name` below some element, in document order)
/// that lie in no other of them: a row written inside another row, or a cell inside another
/// cell, is read as part of the outer one.
std::vector<fxcore::html::Element> outermost(const std::vector<fxcore::html::Element>& found,
                                             std::string_view name);

}  // namespace kelo::detail
