// The service's readers of what a client sends: the request target, the change cursor, the
// duration and list parameters. Checked against properties rather than against a second parser:
// a target is refused only with a 400, and every text it lets through is well-formed UTF-8
// without control characters (decoded here code point by code point); a target with no escape
// in it that is such text is accepted as it is; a cursor read back from its own text is the same
// cursor; a duration is within a day; a list holds no empty, padded or lower-case item.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "change_feed.hpp"
#include "query_text.hpp"

namespace {

[[noreturn]] void fail() {
  __builtin_trap();
}

// Whether `text` is UTF-8 (RFC 3629) holding no control character but the tab.
bool clean_text(std::string_view text) {
  static constexpr std::uint32_t least_of_length[] = {0, 0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead >> 5) == 0x6) {
      length = 2;
      code = lead & 0x1fU;
    } else if ((lead >> 4) == 0xe) {
      length = 3;
      code = lead & 0x0fU;
    } else if ((lead >> 3) == 0x1e) {
      length = 4;
      code = lead & 0x07U;
    } else {
      return false;
    }
    if (text.size() - i < length)
      return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3fU);
    }
    if (length > 1 && code < least_of_length[length])
      return false;  // overlong
    if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
      return false;
    if ((code < 0x20 && code != '\t') || (code >= 0x7f && code <= 0x9f))
      return false;
    i += length;
  }
  return true;
}

void check_target(std::string_view input) {
  try {
    const fxserve::Target target = fxserve::parse_target(input);
    if (!clean_text(target.path))
      fail();
    for (const auto& [name, value] : target.parameters)
      if (!clean_text(name) || !clean_text(value))
        fail();
    if (input.find_first_of("%+") == std::string_view::npos &&
        target.path != input.substr(0, input.find('?')))
      fail();
  } catch (const fxserve::RequestError& refusal) {
    if (refusal.status() != 400)
      fail();
    if (input.find_first_of("%+") == std::string_view::npos && clean_text(input))
      fail();  // nothing to decode and nothing wrong in it
  }
}

void check_cursor(std::string_view input) {
  const auto cursor = fxserve::parse_cursor(input);
  if (!cursor)
    return;
  const auto again = fxserve::parse_cursor(fxserve::to_string(*cursor));
  if (!again || *again != *cursor)
    fail();
}

void check_duration(std::string_view input) {
  try {
    const auto duration = fxserve::parse_duration(input);
    if (duration.count() < 0 || duration.count() > 86'400)
      fail();
  } catch (const std::invalid_argument&) {
  }
}

void check_list(std::string_view input) {
  for (const std::string& item : fxserve::split_list(input)) {
    if (item.empty() || item.front() == ' ' || item.back() == ' ' ||
        item.find(',') != std::string::npos)
      fail();
    for (const char c : item)
      if (c >= 'a' && c <= 'z')
        fail();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_target(input);
  check_cursor(input);
  check_duration(input);
  check_list(input);
  return 0;
}
