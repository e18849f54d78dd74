#pragma once

// Unicode white space on UTF-8 text: a cell holding only a no-break space is empty.

#include <cstddef>
#include <string_view>

namespace fxcore {

/// Whether `code_point` is white space in the Unicode sense (the characters with the White_Space
/// property, plus the information separators U+001C..U+001F that text trimming also removes).
constexpr bool is_unicode_space(char32_t code_point) noexcept {
  switch (code_point) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return code_point >= 0x2000 && code_point <= 0x200A;
  }
}

namespace detail {

// Length of the white-space character starting at text[pos], or 0 when there is none there.
constexpr std::size_t space_length_at(std::string_view text, std::size_t pos) noexcept {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80)
    return is_unicode_space(byte) ? 1 : 0;
  const std::size_t left = text.size() - pos;
  auto cont = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]) & 0x3Fu; };
  if ((byte & 0xE0u) == 0xC0u && left >= 2) {
    const char32_t cp = ((byte & 0x1Fu) << 6) | cont(1);
    return is_unicode_space(cp) ? 2 : 0;
  }
  if ((byte & 0xF0u) == 0xE0u && left >= 3) {
    const char32_t cp = ((byte & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
    return is_unicode_space(cp) ? 3 : 0;
  }
  return 0;
}

// Length of the white-space character ending just before text[end], or 0.
constexpr std::size_t space_length_before(std::string_view text, std::size_t end) noexcept {
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    const auto byte = static_cast<unsigned char>(text[end - length]);
    if (length < 3 && (byte & 0xC0u) == 0x80u)
      continue;  // continuation byte: look further back
    return space_length_at(text, end - length) == length ? length : 0;
  }
  return 0;
}

}  // namespace detail

/// `text` without white space at its start.
constexpr std::string_view trim_start(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = detail::space_length_at(text, pos);
    if (length == 0)
      break;
    pos += length;
  }
  return text.substr(pos);
}

/// `text` without white space at its end.
constexpr std::string_view trim_end(std::string_view text) noexcept {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t length = detail::space_length_before(text, end);
    if (length == 0)
      break;
    end -= length;
  }
  return text.substr(0, end);
}

/// `text` without white space at either end.
constexpr std::string_view trim(std::string_view text) noexcept {
  return trim_end(trim_start(text));
}

/// Calls `visit` with each word of `text` (the runs between white space, none empty), in order,
/// until it returns false. Returns whether every word was visited. This is how a class attribute
/// splits into its class names.
template <typename Visit>
constexpr bool for_each_word(std::string_view text, Visit&& visit) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (const std::size_t space = detail::space_length_at(text, pos); space > 0) {
      pos += space;
      continue;
    }
    const std::size_t word = pos;
    while (pos < text.size() && detail::space_length_at(text, pos) == 0)
      ++pos;
    if (!visit(text.substr(word, pos - word)))
      return false;
  }
  return true;
}

}  // namespace fxcore
