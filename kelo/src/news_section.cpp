/*
 * Finds the second `section` of a page, printing the caller's warning for each thing that is
 * missing.
 */
#include "news_section.hpp"

#include <vector>

#include "console.hpp"

namespace kelo::news {

fxcore::html::Element find_news_section(const fxcore::html::Document& page,
                                        const SectionWarnings& warnings) {
  const fxcore::html::Element body = page.find_first("body");
  if (!body)
    fxcore::print_line(warnings.no_body);

  // Without a `body` the search covers the whole page, so one call can print both warnings.
  const std::vector<fxcore::html::Element> sections =
      body ? body.find_all("section") : page.find_all("section");
  if (sections.size() < 2) {
    fxcore::print_line(warnings.too_few_sections);
    return {};
  }
  return sections[1];
}

}  // namespace kelo::news
