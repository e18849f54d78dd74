#pragma once

/// @file
/// @brief News stories and a news item's links as the rows a command prints.

#include "fxcore/record.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief The stories of the news list (`StoryRecord`s "Title", "Link"), as the fields "title"
/// and "link", in page order.
[[nodiscard]] Sheet news_sheet(const fxcore::Records& stories);

/// @brief The details of one news item ("Title", and the list "Link"), one row per link with
/// the fields "title" and "link", as the library's table of the item has them.
[[nodiscard]] Sheet news_item_sheet(const fxcore::Record& details);

}  // namespace fxcli
