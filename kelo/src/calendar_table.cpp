/*
 * Picks the one table of a page that the row walk will read. The page's layout is tried first, by
 * section count, and the table's class only when that layout is missing. Each fallback prints a
 * message, while the search by class alone stays silent.
 */
#include "calendar_table.hpp"

#include <vector>

#include "console.hpp"

namespace kelo::detail {

using fxcore::html::Document;
using fxcore::html::Element;

Element find_calendar_table_by_class(const Document& soup) {
  for (const Element& table : soup.find_all("table"))
    if (table.has_class(calendar_table_class))
      return table;
  return {};
}

Element find_calendar_table(const Document& soup) {
  std::vector<Element> sections;
  if (const Element body = soup.find_first("body")) {
    sections = body.find_all("section");
  } else {
    fxcore::print_line("Warning: No body tag found in HTML. Searching entire document.");
    sections = soup.find_all("section");
  }

  if (sections.size() >= 2) {
    // Index 1 is the second section. Once two sections exist there is no fallback: a second
    // section without a table gives null, even if a table stands elsewhere.
    const Element table = sections[1].find_first("table");
    if (!table)
      fxcore::print_line("No tables found in calendar section");
    return table;
  }
  fxcore::print_line("Warning: Less than 2 sections found. Looking for table directly.");
  if (const Element calendar = find_calendar_table_by_class(soup))
    return calendar;
  const Element table = soup.find_first("table");
  if (!table)
    fxcore::print_line("No tables found in document");
  return table;
}

}  // namespace kelo::detail
