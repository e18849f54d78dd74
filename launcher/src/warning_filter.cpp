/*
 * Locates the block by offsets into the caller's text, then builds a new string from what
 * surrounds it.
 */
#include "warning_filter.hpp"

#include <algorithm>

#include "fxdesk/font_fallback.hpp"
#include "whitespace.hpp"

namespace launcher {

std::string _without_font_fallback_warning(std::string_view warnings) {
  std::size_t block_start = std::string_view::npos;
  for (const std::string_view marker : fxdesk::start_markers) {
    // `npos` is the largest `size_t`, so a marker that is absent never wins the minimum.
    block_start = std::min(block_start, warnings.find(marker));
  }
  if (block_start == std::string_view::npos)
    return std::string(fxcore::trim(warnings));

  // Searching from `block_start` ignores an earlier stray end marker, which would put the block's
  // end before its start.
  const std::size_t end_at = warnings.find(fxdesk::end_marker, block_start);
  if (end_at == std::string_view::npos)
    return std::string(fxcore::trim(warnings));
  const std::size_t block_end = end_at + fxdesk::end_marker.size();

  const std::string_view before = fxcore::trim(warnings.substr(0, block_start));
  const std::string_view after = fxcore::trim(warnings.substr(block_end));
  if (before.empty())
    return std::string(after);
  if (after.empty())
    return std::string(before);

  // Both sides are non-empty here, so the newline never leads or trails.
  std::string joined;
  joined.reserve(before.size() + 1 + after.size());
  joined.append(before).append(1, '\n').append(after);
  return joined;
}

}  // namespace launcher
