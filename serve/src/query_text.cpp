/*
 * Turns a request target and the values in it into checked data. `parse_target` cuts the raw text
 * at its separators first and only then hands each piece to `decoded`, which undoes the escapes
 * and refuses unacceptable text. `split_list` and `parse_duration` read single values further. A
 * bad target throws `RequestError` with status 400, a bad duration `std::invalid_argument`, which
 * the caller has to translate.
 */
#include "query_text.hpp"

#include <cctype>
#include <charconv>

namespace fxserve {
namespace {

// Gives -1 for a character that is no hex digit; `decoded` relies on it to refuse the escape.
int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether `text` is UTF-8 without control characters (tab aside). Overlong forms, surrogates
// and code points past U+10FFFF are not UTF-8 (RFC 3629): each lead byte allows only the second
// bytes that avoid them.
bool acceptable_text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
        return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xbf;
    // 0xc0 and 0xc1 could only start overlong forms, so they end in the last branch, as do stray
    // continuation bytes and leads above 0xf4.
    if (byte >= 0xc2 && byte <= 0xdf) {
      length = 2;
    } else if (byte >= 0xe0 && byte <= 0xef) {
      length = 3;
      if (byte == 0xe0)
        second_low = 0xa0;  // shorter forms fit in two bytes
      else if (byte == 0xed)
        second_high = 0x9f;  // U+D800..U+DFFF are surrogates
    } else if (byte >= 0xf0 && byte <= 0xf4) {
      length = 4;
      if (byte == 0xf0)
        second_low = 0x90;
      else if (byte == 0xf4)
        second_high = 0x8f;  // past U+10FFFF
    } else {
      return false;
    }
    // Must come before the next bytes are read: a three-byte character cut off after two bytes is
    // refused here.
    if (i + length > text.size())
      return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < second_low || second > second_high)
      return false;
    // Only the second byte has a narrowed range; later ones need just the continuation pattern
    // 10xxxxxx.
    for (std::size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
        return false;
    // C1 controls (U+0080..U+009F) are control characters too.
    if (byte == 0xc2 && second < 0xa0)
      return false;
    i += length;
  }
  return true;
}

// Decodes in one pass, so "USD%2CEUR" gives "USD,EUR" while "%252C" gives the text "%2C", not a
// comma.
std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Two digits must follow: "%4" at the end has i + 2 equal to the size and is refused, while
      // "%41" passes.
      if (i + 2 >= text.size())
        throw RequestError(400, "malformed percent escape in the request");
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high < 0 || low < 0)
        throw RequestError(400, "malformed percent escape in the request");
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  // Checked after decoding, because one character may be spread over several escapes, as in
  // "%C3%A9".
  if (!acceptable_text(out))
    throw RequestError(400, "the request holds control characters or text that is not UTF-8");
  return out;
}

}  // namespace

std::optional<std::string> Target::get(std::string_view name) const {
  const auto found = parameters.find(name);
  if (found == parameters.end() || found->second.empty())
    return std::nullopt;
  return found->second;
}

Target parse_target(std::string_view target) {
  Target parsed;
  const auto question = target.find('?');
  // Without a '?' the position is npos and `substr` takes the whole target as the path.
  parsed.path = decoded(target.substr(0, question));
  if (question == std::string_view::npos)
    return parsed;
  std::string_view rest = target.substr(question + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty())
      continue;
    // Only the first '=' separates: "a=b=c" gives "a" the value "b=c". A name without '=' gets an
    // empty value, which `get` reports as absent.
    const auto equals = pair.find('=');
    std::string name = decoded(pair.substr(0, equals));
    std::string value =
        equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
    parsed.parameters[std::move(name)] = std::move(value);
  }
  return parsed;
}

std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> items;
  while (true) {
    const auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    while (!item.empty() && item.front() == ' ')
      item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ')
      item.remove_suffix(1);
    if (!item.empty()) {
      std::string upper(item);
      // `toupper` is undefined for negative values, which bytes above 0x7f can be as plain char;
      // hence the cast.
      for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      items.push_back(std::move(upper));
    }
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

std::chrono::seconds parse_duration(std::string_view text) {
  if (text.empty())
    throw std::invalid_argument("empty duration");
  // Minutes unless a suffix says otherwise, so "15" and "15m" both give 900 seconds.
  long long unit = 60;
  switch (text.back()) {
    case 's':
      unit = 1;
      text.remove_suffix(1);
      break;
    case 'm':
      text.remove_suffix(1);
      break;
    case 'h':
      unit = 3600;
      text.remove_suffix(1);
      break;
    default:
      break;
  }
  long long count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // The whole text must be digits, so "1.5h" fails, as does a lone "m". Dividing the limit instead
  // of multiplying the count avoids overflow: for hours it is 86400 / 3600 = 24, so "24h" passes
  // and "25h" does not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 ||
      count > 86'400 / unit)
    throw std::invalid_argument("not a duration from 0 to a day (\"15m\", \"90s\", \"1h\")");
  return std::chrono::seconds{count * unit};
}

}  // namespace fxserve
