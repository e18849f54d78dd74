#include "normalisers.hpp"

#include <string>

#include "ascii.hpp"
#include "decimal_text.hpp"
#include "whitespace.hpp"

namespace kelo {
namespace detail {
namespace {

// Whether `text` contains `lower_needle`, ignoring ASCII letter case.
bool contains_ignoring_case(std::string_view text, std::string_view lower_needle) noexcept {
  if (lower_needle.size() > text.size())
    return false;
  for (std::size_t start = 0; start + lower_needle.size() <= text.size(); ++start) {
    std::size_t i = 0;
    while (i < lower_needle.size() && fxcore::ascii::to_lower(text[start + i]) == lower_needle[i])
      ++i;
    if (i == lower_needle.size())
      return true;
  }
  return false;
}

// `text` with every non-overlapping occurrence of the two-letter `lower_marker` removed, letter
// case ignored, in one pass from the left.
std::string remove_marker(std::string_view text, std::string_view lower_marker) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (i + 1 < text.size() && fxcore::ascii::to_lower(text[i]) == lower_marker[0] &&
        fxcore::ascii::to_lower(text[i + 1]) == lower_marker[1]) {
      i += 2;
    } else {
      result.push_back(text[i++]);
    }
  }
  return result;
}

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// Reads one or two digits at `pos` as a number; nothing when there is no digit.
std::optional<unsigned> read_one_or_two_digits(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || !is_digit(text[pos]))
    return std::nullopt;
  unsigned value = static_cast<unsigned>(text[pos++] - '0');
  if (pos < text.size() && is_digit(text[pos]))
    value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
  return value;
}

struct ClockReading {
  unsigned hour;
  unsigned minute;
};

// Reads the whole of `text` as "hour:minute", the hour in [min_hour, max_hour] and the minute in
// 0..59, each in one or two digits. Nothing may remain.
std::optional<ClockReading> read_clock(std::string_view text, unsigned min_hour,
                                       unsigned max_hour) {
  std::size_t pos = 0;
  const auto hour = read_one_or_two_digits(text, pos);
  if (!hour || *hour < min_hour || *hour > max_hour)
    return std::nullopt;
  if (pos >= text.size() || text[pos] != ':')
    return std::nullopt;
  ++pos;
  const auto minute = read_one_or_two_digits(text, pos);
  if (!minute || *minute > 59 || pos != text.size())
    return std::nullopt;
  return ClockReading{*hour, *minute};
}

DateTime on_first_of_january_1900(unsigned hour, unsigned minute) {
  DateTime value;
  value.hour = hour;
  value.minute = minute;
  return value;
}

}  // namespace

double figure_to_float(std::string_view value) {
  if (value.empty())
    return 0.0;

  std::string text;
  text.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '%':
      case '<':
      case '>':
      case 'B':
      case 'M':
      case 'K':
      case 'T':
        break;
      default:
        text.push_back(c);
    }
  }
  if (const auto bar = text.find('|'); bar != std::string::npos)
    text.erase(bar);

  // Two or more hyphens: a range; keep what stands before the first one. A single hyphen stays,
  // so a leading minus sign survives.
  const auto first_hyphen = text.find('-');
  if (first_hyphen != std::string::npos && text.find('-', first_hyphen + 1) != std::string::npos) {
    text.erase(first_hyphen);
  }
  std::erase(text, ',');

  return read_decimal(text).value_or(0.0);
}

std::optional<DateTime> clock_text_to_datetime(std::string_view time_str) {
  const std::string_view text = fxcore::trim(time_str);
  if (text.empty())
    return std::nullopt;
  if (contains_ignoring_case(text, "day") || contains_ignoring_case(text, "tentative")) {
    return std::nullopt;
  }

  const bool begins_with_twelve = text.starts_with("12");
  if (contains_ignoring_case(text, "pm") && !begins_with_twelve) {
    const std::string rest = remove_marker(text, "pm");
    const auto clock = read_clock(fxcore::trim(rest), 1, 12);
    if (!clock)
      return std::nullopt;
    // Twelve in the afternoon is noon, never hour 24 (reachable through texts such as
    // "PM 12:30", where the marker comes first).
    const unsigned hour = clock->hour == 12 ? 12 : clock->hour + 12;
    return on_first_of_january_1900(hour, clock->minute);
  }

  const bool carries_am = contains_ignoring_case(text, "am");
  if (carries_am || begins_with_twelve) {
    const std::string rest = remove_marker(remove_marker(text, "am"), "pm");
    const auto clock = read_clock(fxcore::trim(rest), 1, 12);
    if (!clock)
      return std::nullopt;
    const unsigned hour = (clock->hour == 12 && carries_am) ? 0 : clock->hour;
    return on_first_of_january_1900(hour, clock->minute);
  }

  const auto clock = read_clock(text, 0, 23);
  if (!clock)
    return std::nullopt;
  return on_first_of_january_1900(clock->hour, clock->minute);
}

}  // namespace detail

double ForexFactory::convert_to_float(TextArgument value) const {
  return detail::figure_to_float(value.get("value"));
}

std::optional<DateTime> ForexFactory::convert_to_datetime(TextArgument time_str) const {
  return detail::clock_text_to_datetime(time_str.get("time_str"));
}

}  // namespace kelo
