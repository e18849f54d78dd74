#pragma once

// The calendar page parser over a page's tree: the road of every calendar query after the fetch.
// Programs outside the library read a page's text with `ForexFactory::parse_soup_data`.

#include "html/document.hpp"
#include "kelo/kelo.hpp"

namespace kelo::detail {

/// The event records of a calendar page's tree, read for `client` (its message listener hears
/// the warnings printed for a page without the expected structure).
[[nodiscard]] Records parse_calendar_document(const ForexFactory& client,
                                              const fxcore::html::Document& soup);

}  // namespace kelo::detail
