#pragma once

// The title and links of one Forex Factory news item page.

#include <optional>
#include <string>
#include <string_view>

#include "fxcore/value.hpp"
#include "html/document.hpp"

namespace kelo::news {

/// The text in an item's markup that makes it part of the news item.
inline constexpr std::string_view article_marker = "news__article news__article--tweet";

/// What a news item page gives.
struct NewsItemFields {
  std::string title;       ///< raw text of the first matching item's first `h1`; empty if none
  fxcore::TextList links;  ///< "href" of each matching item's first `a`, unchanged, in order
};

/// The fields of a parsed news item page. Nothing, after printing a warning, when the page has
/// fewer than two sections. Throws `MissingElementError` for a matching item without `h1` (all
/// items are checked for it before any link is read), without `a`, or with an `a` without
/// "href".
std::optional<NewsItemFields> read_news_item(const fxcore::html::Document& page);

}  // namespace kelo::news
