/*
 * Decodes one character reference at a given "&" and reports how many bytes it took. The character
 * after "&" picks the path: "#" leads to the numeric decoder, a letter or digit to the named one,
 * and anything else is plain text. Both decoders append to `out` only once a reference is certain,
 * so a result of 0 leaves it untouched.
 */
#include "html/character_references.hpp"

#include <algorithm>
#include <array>

#include "ascii.hpp"
#include "html/named_references.hpp"
#include "html/utf8.hpp"

namespace fxcore::html {

namespace {

constexpr bool is_ascii_alphanumeric(char c) noexcept {
  return ascii::is_digit(c) || ascii::is_alpha(c);
}
constexpr int hex_value(char c) noexcept {
  if (ascii::is_digit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The longest legacy name (those that work without ";") is six letters long.
constexpr std::size_t kLongestLegacyName = 6;

const NamedReference* find_named(std::string_view name) noexcept {
  const auto table = named_references();
  // The binary search needs the table sorted by name. Names that require ";" are looked up with it
  // included.
  const auto it = std::ranges::lower_bound(table, name, {}, &NamedReference::name);
  return it != table.end() && it->name == name ? &*it : nullptr;
}

// Numeric references to these code points stand for the windows-1252 characters of 0x80..0x9F.
constexpr std::array<char32_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t numeric_replacement(char32_t value) noexcept {
  // Values clamped by `decode_numeric` land here too, so an oversized number becomes U+FFFD.
  // "&#128;" is 0x80, takes entry 0 of the table and gives U+20AC.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F)
    return kWindows1252[value - 0x80];
  return value;
}

std::size_t decode_numeric(std::string_view text, std::size_t ampersand, std::string& out) {
  std::size_t pos = ampersand + 2;  // past "&#"
  const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
  if (hex)
    ++pos;
  const std::size_t digits_start = pos;
  char32_t value = 0;
  constexpr char32_t kTooLarge = 0x110000;
  while (pos < text.size()) {
    const int digit =
        hex ? hex_value(text[pos]) : (ascii::is_digit(text[pos]) ? text[pos] - '0' : -1);
    if (digit < 0)
      break;
    // Clamping at every digit keeps the next product far below 32 bits, so a long run of digits
    // cannot wrap round to a valid code point.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), kTooLarge);
    ++pos;
  }
  // "&#;" and "&#x" have no digits and stay plain text; the closing ";" below is optional.
  if (pos == digits_start)
    return 0;
  if (pos < text.size() && text[pos] == ';')
    ++pos;
  append_utf8(out, numeric_replacement(value));
  return pos - ampersand;
}

std::size_t decode_named(std::string_view text, std::size_t ampersand, ReferenceContext context,
                         std::string& out) {
  const std::size_t start = ampersand + 1;
  std::size_t end = start;
  while (end < text.size() && end - start < kLongestNamedReference &&
         is_ascii_alphanumeric(text[end])) {
    ++end;
  }
  // A name with ";" can only match the whole run of letters and digits followed by ";".
  if (end < text.size() && text[end] == ';' && end - start < kLongestNamedReference) {
    if (const NamedReference* found = find_named(text.substr(start, end + 1 - start))) {
      out.append(found->characters);
      return end + 1 - ampersand;
    }
  }
  // Tries the longest prefix first: for "&copyx" in text, "copyx" fails, "copy" matches, and 5
  // bytes are reported, leaving the "x" to the caller.
  for (std::size_t length = std::min(end - start, kLongestLegacyName); length >= 2; --length) {
    const NamedReference* found = find_named(text.substr(start, length));
    if (found == nullptr)
      continue;
    const std::size_t after = start + length;
    // The longest match decides: when the attribute rule rejects it, shorter names are not tried.
    if (context == ReferenceContext::attribute && after < text.size() &&
        (text[after] == '=' || is_ascii_alphanumeric(text[after]))) {
      return 0;
    }
    out.append(found->characters);
    return after - ampersand;
  }
  return 0;
}

}  // namespace

std::size_t decode_reference(std::string_view text, std::size_t ampersand, ReferenceContext context,
                             std::string& out) {
  const std::size_t next = ampersand + 1;
  if (next >= text.size())
    return 0;
  if (text[next] == '#')
    return decode_numeric(text, ampersand, out);
  if (is_ascii_alphanumeric(text[next]))
    return decode_named(text, ampersand, context, out);
  return 0;
}

}  // namespace fxcore::html
