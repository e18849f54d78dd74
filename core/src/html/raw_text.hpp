#pragma once

// Scanning the input for what ends a tag's name or attribute, and where the content of raw text
// elements (script, style) and escapable raw text elements (title, textarea) ends.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace fxcore::html {

/// Whether `c` is white space between a tag's name and attributes. CR counts too: the input's
/// line breaks are not normalised beforehand.
constexpr bool is_tag_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

/// The position of the first `c` in `in`[from, limit), or `limit`.
inline std::size_t find_char(std::string_view in, char c, std::size_t from,
                             std::size_t limit) noexcept {
  if (from >= limit)
    return limit;
  const void* found = std::memchr(in.data() + from, c, limit - from);
  return found == nullptr ? limit
                          : static_cast<std::size_t>(static_cast<const char*>(found) - in.data());
}

/// Whether "</" + `name` (lower case, matched in any letter case) + a character that ends a tag
/// name stands at `p`.
bool is_end_tag_at(std::string_view in, std::size_t p, std::string_view name) noexcept;

/// Where the first end tag of `name` at or after `from` begins, or the end of input: the end of
/// a style, title or textarea element's content.
std::size_t find_end_tag(std::string_view in, std::size_t from, std::string_view name) noexcept;

/// Where the content of a script element starting at `from` ends, following the standard's
/// escaped ("<!--") and double-escaped ("<!-- <script>") states, in which an inner "</script>"
/// does not end the element.
std::size_t find_script_end(std::string_view in, std::size_t from) noexcept;

}  // namespace fxcore::html
