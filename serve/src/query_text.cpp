#include "query_text.hpp"

#include <cctype>
#include <charconv>

namespace fxserve {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether `text` is UTF-8 without control characters (tab aside).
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
    if ((byte & 0xe0) == 0xc0 && byte >= 0xc2)
      length = 2;
    else if ((byte & 0xf0) == 0xe0)
      length = 3;
    else if ((byte & 0xf8) == 0xf0 && byte <= 0xf4)
      length = 4;
    else
      return false;
    if (i + length > text.size())
      return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
        return false;
    i += length;
  }
  return true;
}

std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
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
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 ||
      count > 86'400 / unit)
    throw std::invalid_argument("not a duration from 0 to a day (\"15m\", \"90s\", \"1h\")");
  return std::chrono::seconds{count * unit};
}

}  // namespace fxserve
