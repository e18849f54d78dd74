#pragma once

// ASCII character classes and letter case, independent of the C locale. Markup names, HTTP
// tokens, figures and date words are ASCII by definition; text outside ASCII passes unchanged.

#include <string>
#include <string_view>

namespace fxcore::ascii {

/// @brief Whether `c` is an ASCII upper-case letter.
[[nodiscard]] constexpr bool is_upper(char c) noexcept {
  return c >= 'A' && c <= 'Z';
}

/// @brief Whether `c` is an ASCII lower-case letter.
[[nodiscard]] constexpr bool is_lower(char c) noexcept {
  return c >= 'a' && c <= 'z';
}

/// @brief Whether `c` is an ASCII letter.
[[nodiscard]] constexpr bool is_alpha(char c) noexcept {
  return is_upper(c) || is_lower(c);
}

/// @brief Whether `c` is an ASCII digit.
[[nodiscard]] constexpr bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

/// @brief `c` with an ASCII upper-case letter folded to lower case; any other byte unchanged.
[[nodiscard]] constexpr char to_lower(char c) noexcept {
  return is_upper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

/// @brief `text` with its ASCII letters folded to lower case.
[[nodiscard]] inline std::string to_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = to_lower(c);
  return lower;
}

/// @brief Whether `text` equals `lower`, ASCII letter case ignored; `lower` must be lower case.
[[nodiscard]] constexpr bool equals_lower(std::string_view text, std::string_view lower) noexcept {
  if (text.size() != lower.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_lower(text[i]) != lower[i])
      return false;
  }
  return true;
}

/// @brief Whether `text` begins with `lower`, ASCII letter case ignored; `lower` must be lower
/// case.
[[nodiscard]] constexpr bool starts_with_lower(std::string_view text,
                                               std::string_view lower) noexcept {
  return text.size() >= lower.size() && equals_lower(text.substr(0, lower.size()), lower);
}

}  // namespace fxcore::ascii
