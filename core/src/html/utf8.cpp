#include "html/utf8.hpp"

#include <cstdint>
#include <cstring>

#include "html/byte_scan.hpp"

namespace fxcore::html {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at text[pos]; 0 for a NUL character. For
// an ill-formed sequence, returns the negated length of its maximal subpart (at least 1 byte).
int sequence_length(std::string_view text, std::size_t pos) noexcept {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80)
    return byte == 0 ? 0 : 1;
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
    if (byte == 0xE0)
      low = 0xA0;
    if (byte == 0xED)
      high = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
    if (byte == 0xF0)
      low = 0x90;
    if (byte == 0xF4)
      high = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (pos + i >= text.size())
      return -i;
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if (next < low || next > high)
      return -i;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Position of the first byte that needs repair (NUL or part of an ill-formed sequence).
std::size_t first_flaw(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
#ifdef FXDESK_HTML_SSE2_SCAN
    // Thirty-two ASCII bytes without NUL at a time: the common case for markup.
    const __m128i zero = _mm_setzero_si128();
    while (text.size() - pos >= 32) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
      const __m128i high =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos + 16));
      // A byte with its high bit set, or a NUL, ends the fast path.
      const __m128i nul = _mm_or_si128(_mm_cmpeq_epi8(low, zero), _mm_cmpeq_epi8(high, zero));
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low, high), nul)) != 0)
        break;
      pos += 32;
    }
    if (pos == text.size())
      break;
#endif
    // Eight ASCII bytes without NUL at a time: the common case for markup.
    if (text.size() - pos >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, sizeof word);
      const bool has_high_bit = (word & 0x8080808080808080ull) != 0;
      const bool has_zero = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
      if (!has_high_bit && !has_zero) {
        pos += 8;
        continue;
      }
    }
    const int length = sequence_length(text, pos);
    if (length <= 0)
      return pos;
    pos += static_cast<std::size_t>(length);
  }
  return pos;
}

}  // namespace

std::string sanitize_utf8(std::string_view input) {
  const std::size_t flaw = first_flaw(input);
  if (flaw == input.size())
    return std::string(input);
  std::string out;
  out.reserve(input.size() + input.size() / 8);
  out.append(input.substr(0, flaw));
  std::size_t pos = flaw;
  while (pos < input.size()) {
    const int length = sequence_length(input, pos);
    if (length > 0) {
      out.append(input.substr(pos, static_cast<std::size_t>(length)));
      pos += static_cast<std::size_t>(length);
    } else {
      out.append(kReplacement);
      pos += length == 0 ? 1 : static_cast<std::size_t>(-length);
    }
  }
  return out;
}

bool needs_utf8_repair(std::string_view input) noexcept {
  return first_flaw(input) != input.size();
}

void sanitize_utf8_in_place(std::string& input) {
  if (first_flaw(input) != input.size())
    input = sanitize_utf8(input);
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace fxcore::html
