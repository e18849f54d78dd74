/*
 * Fetches the news page and turns its story items into records, returned as they are or as a table
 * that is also written to a CSV file. `get_news_stories` does the fetching and packaging, while
 * `read_stories` works on a parsed page alone. A page without a second section gives an empty
 * result and no file.
 */
#include "news_stories.hpp"

#include <new>
#include <string>
#include <utility>

#include "console.hpp"
#include "kelo/kelo.hpp"
#include "news_items.hpp"
#include "news_link.hpp"
#include "news_section.hpp"

namespace kelo {
namespace news {

std::optional<Records> read_stories(const fxcore::html::Document& page) {
  const fxcore::html::Element section = find_news_section(
      page, {.no_body = "Warning: No body tag found in news HTML",
             .too_few_sections = "Warning: Less than 2 sections found in news page"});
  if (!section)
    return std::nullopt;

  Records stories;
  fxcore::html::Element titled_link;  // items nested in one another can share their first `a`
  std::string title;
  for (const MatchingItem& story : find_matching_items(section, story_marker)) {
    if (!story.first_link)
      throw MissingElementError("story item has no a element");
    const std::optional<std::string_view> href = story.first_link.attribute("href");
    // Only an absent "href" is an error; an empty one resolves to the base address.
    if (!href)
      throw MissingElementError("a element of a story item has no href attribute");
    // Reuses the title while consecutive items share a link. `titled_link` starts out null and the
    // link here is not, so the first story reads its own title.
    if (story.first_link != titled_link) {
      titled_link = story.first_link;
      title = titled_link.raw_text();
    }
    stories.push_back(StoryRecord{{"Title", title},
                                  {"Link", resolve_story_link(forex_factory_base_address, *href)}});
  }
  return stories;
}

}  // namespace news

CalendarResult ForexFactory::get_news_stories() const {
  const bool as_records = use_json;
  const fxcore::MessageScope messages(message_listener());
  std::optional<Records> stories;
  // Only `std::bad_alloc` is turned into an empty result here.
  try {
    const fxcore::html::Document page(get_page(base_url + "/news"));
    stories = news::read_stories(page);
  } catch (const std::bad_alloc& error) {
    // A page too big for the memory left fails the query like a fetch that failed.
    fxcore::print_line(std::string("An error occurred: ") + error.what());
    return as_records ? CalendarResult(Records{}) : CalendarResult(RecordTable{});
  }

  if (as_records)
    return stories ? std::move(*stories) : Records{};
  if (!stories)
    return RecordTable{};
  // A section without stories still gets this far, so the write is attempted for an empty table
  // too.
  RecordTable table(*stories);
  table.write_csv_file(std::string(news::stories_file_name));
  return table;
}

}  // namespace kelo
