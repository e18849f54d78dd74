#pragma once

// The part of a news page that both news operations read: its second `section`.

#include <string_view>

#include "html/document.hpp"

namespace kelo::news {

/// The two warnings of a section walk, which differ between the news list and a news item.
struct SectionWarnings {
  std::string_view no_body;           ///< printed when the page has no `body` element
  std::string_view too_few_sections;  ///< printed when fewer than two sections are found
};

/// The second `section` below the page's first `body` (of the whole page when it has no
/// `body`, after printing `warnings.no_body`). A null element, after printing
/// `warnings.too_few_sections`, when there are fewer than two sections.
fxcore::html::Element find_news_section(const fxcore::html::Document& page,
                                        const SectionWarnings& warnings);

}  // namespace kelo::news
