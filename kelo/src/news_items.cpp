#include "news_items.hpp"

#include "news_markup_scan.hpp"

namespace kelo::news {

using fxcore::html::Element;

namespace {

std::vector<std::size_t> raw_text_lengths(Element section, std::string_view name) {
  std::vector<std::size_t> lengths;
  for (const Element element : section.find_all(name))
    lengths.push_back(element.raw_text().size());
  return lengths;
}

}  // namespace

std::vector<MatchingItem> find_matching_items(Element section, std::string_view needle) {
  const std::vector<Element> items = section.find_all("li");
  if (items.empty())
    return {};
  const std::vector<Element> links = section.find_all("a");
  const std::vector<Element> headings = section.find_all("h1");

  MarkupScanner scanner(needle, {.scripts = raw_text_lengths(section, "script"),
                                 .styles = raw_text_lengths(section, "style")});
  section.write_markup([&scanner](std::string_view piece) { scanner.feed(piece); });
  if (!scanner.agrees_with(items.size(), links.size(), headings.size())) {
    return find_matching_items_one_by_one(section, needle);
  }

  std::vector<MatchingItem> matching;
  const std::vector<ScannedItem>& scanned = scanner.items();
  for (std::size_t number = 0; number < scanned.size(); ++number) {
    const ScannedItem& facts = scanned[number];
    if (!facts.holds_needle)
      continue;
    matching.push_back(MatchingItem{
        .item = items[number],
        .first_link = facts.first_link ? links[*facts.first_link] : Element{},
        .first_heading = facts.first_heading ? headings[*facts.first_heading] : Element{},
    });
  }
  return matching;
}

std::vector<MatchingItem> find_matching_items_one_by_one(Element section, std::string_view needle) {
  std::vector<MatchingItem> matching;
  for (const Element item : section.find_all("li")) {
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
