/*
 * Fetches a news page and returns the title of its first item with the links of all its items, as
 * a record or a table. read_news_item does the extraction and news_event_info shapes the result
 * according to use_json. A page without a usable section gives an empty result, while an item that
 * lacks a required element throws.
 */
#include "news_details.hpp"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "console.hpp"
#include "kelo/kelo.hpp"
#include "news_items.hpp"
#include "news_section.hpp"

namespace kelo {
namespace news {

std::optional<NewsItemFields> read_news_item(const fxcore::html::Document& page) {
  const fxcore::html::Element section = find_news_section(
      page, {.no_body = "Warning: No body tag found in news event HTML",
             .too_few_sections = "Warning: Less than 2 sections found in news event page"});
  if (!section)
    return std::nullopt;

  // Headings are checked for all items before any link is read, so a missing h1 in the last item
  // is reported ahead of a missing link in the first. With no items, both loops do nothing and the
  // fields keep their initial values.
  const std::vector<MatchingItem> articles = find_matching_items(section, article_marker);
  for (const MatchingItem& article : articles) {
    if (!article.first_heading)
      throw MissingElementError("news item has no h1 element");
  }

  NewsItemFields fields;
  if (!articles.empty())
    fields.title = articles.front().first_heading.raw_text();
  fields.links.reserve(articles.size());
  for (const MatchingItem& article : articles) {
    if (!article.first_link)
      throw MissingElementError("news item has no a element");
    // Only an absent href throws; one that is present but empty is kept as a link.
    const std::optional<std::string_view> href = article.first_link.attribute("href");
    if (!href)
      throw MissingElementError("a element of a news item has no href attribute");
    fields.links.emplace_back(*href);
  }
  return fields;
}

}  // namespace news

NewsItemResult ForexFactory::news_event_info(std::string_view url) const {
  // Read once before the fetch, so the form of the result follows the flag's value at the start of
  // the call.
  const bool as_record = use_json;
  const fxcore::MessageScope messages(message_listener());
  std::optional<news::NewsItemFields> fields;
  try {
    const fxcore::html::Document page(get_page(url));
    fields = news::read_news_item(page);
  } catch (const std::bad_alloc& error) {
    // A page too big for the memory left fails the query like a fetch that failed.
    fxcore::print_line(std::string("An error occurred: ") + error.what());
    fields.reset();
  }

  // The record has both keys even when nothing was read, whereas the table form below then comes
  // back without columns.
  if (as_record) {
    news::NewsItemFields found = fields ? std::move(*fields) : news::NewsItemFields{};
    return NewsItemDetails{{"Title", Value(std::move(found.title))},
                           {"Link", Value(std::move(found.links))}};
  }
  if (!fields)
    return RecordTable{};
  std::vector<Value> links(std::make_move_iterator(fields->links.begin()),
                           std::make_move_iterator(fields->links.end()));
  return RecordTable::from_columns({{.name = "Title", .values = Value(std::move(fields->title))},
                                    {.name = "Link", .values = std::move(links)}});
}

}  // namespace kelo
