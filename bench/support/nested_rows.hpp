#pragma once

// Hostile shapes made from clean pages: the same rows, nested in one another. Both generated
// pages end their rows with the same text, so one rewrite serves both clients.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fxbench {

/// @brief How the generated calendar and widget pages end a row (the last cell and the row).
inline constexpr std::string_view kGeneratedRowEnd = "</td>\n    </tr>\n";

/// @brief `page` with its rows nested in towers of `depth` rows: instead of ending, each row
/// opens a table in its last cell that holds the next row, and every `depth`-th row (and the
/// last) closes all of them. The page keeps about its size.
inline std::string nest_rows(std::string_view page, std::size_t depth) {
  std::vector<std::size_t> ends;
  for (std::size_t at = page.find(kGeneratedRowEnd); at != std::string_view::npos;
       at = page.find(kGeneratedRowEnd, at + kGeneratedRowEnd.size()))
    ends.push_back(at);
  std::string nested;
  nested.reserve(page.size() + page.size() / 8);
  std::size_t copied = 0;
  std::size_t open_tables = 0;
  for (std::size_t k = 0; k < ends.size(); ++k) {
    nested.append(page.substr(copied, ends[k] - copied));
    copied = ends[k] + kGeneratedRowEnd.size();
    if ((k + 1) % depth != 0 && k + 1 < ends.size()) {
      nested.append("<table>\n");
      ++open_tables;
      continue;
    }
    nested.append("</td></tr>");
    for (; open_tables > 0; --open_tables)
      nested.append("</table></td></tr>");
    nested.append("\n");
  }
  nested.append(page.substr(copied));
  return nested;
}

}  // namespace fxbench
