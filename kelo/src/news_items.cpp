/*
 * Picks the `li` elements of a section whose markup holds a text, and pairs each with its first
 * link and heading. One function builds its searches over the whole section and asks them about
 * each item; the other asks each item itself. Both start from the same bounded `li` search, so
 * they test the same candidates in the same order.
 */
#include "news_items.hpp"

#include "html/markup_search.hpp"
#include "html/named_descendants.hpp"

namespace kelo::news {

using fxcore::html::Element;

std::vector<MatchingItem> find_matching_items(Element section, std::string_view needle) {
  const std::vector<Element> items = section.find_all("li", kMaxItemNesting);
  if (items.empty())
    return {};
  const fxcore::html::MarkupSearch search(section, needle, fxcore::html::Case::sensitive);
  const fxcore::html::NamedDescendants links(section, "a");
  const fxcore::html::NamedDescendants headings(section, "h1");

  std::vector<MatchingItem> matching;
  for (const Element item : items) {
    if (!search.contains(item))
      continue;
    // A missing link or heading does not drop the item; `read_stories` throws when the link is
    // null.
    matching.push_back(MatchingItem{
        .item = item,
        .first_link = links.first_below(item),
        .first_heading = headings.first_below(item),
    });
  }
  return matching;
}

std::vector<MatchingItem> find_matching_items_one_by_one(Element section, std::string_view needle) {
  std::vector<MatchingItem> matching;
  for (const Element item : section.find_all("li", kMaxItemNesting)) {
    if (!item.markup_contains(needle, fxcore::html::Case::sensitive))
      continue;
    matching.push_back(MatchingItem{
        .item = item,
        .first_link = item.find_first("a"),
        .first_heading = item.find_first("h1"),
    });
  }
  return matching;
}

}  // namespace kelo::news
