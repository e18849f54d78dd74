#pragma once

// The story list of the Forex Factory news page.

#include <optional>
#include <string_view>

#include "fxcore/record.hpp"
#include "html/document.hpp"
#include "kelo/file_names.hpp"

namespace kelo::news {

/// The file that table mode writes the stories to, in the working directory.
inline constexpr std::string_view stories_file_name = news_stories_file_name;

/// The text in an item's markup that makes it a story.
inline constexpr std::string_view story_marker =
    "flexposts__item flexposts__story flexposts__story--";

/// One record per story of a parsed news page, in page order: "Title", the raw text of the
/// story's first `a`, and "Link", its "href" resolved against the Forex Factory base address.
/// Nothing, after printing a warning, when the page has fewer than two sections. Throws
/// `MissingElementError` for a story without `a` or with an `a` without "href".
std::optional<fxcore::Records> read_stories(const fxcore::html::Document& page);

}  // namespace kelo::news
