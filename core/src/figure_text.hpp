#pragma once

// A calendar figure as the page writes it ("0.4%", "137K", "-2.1B", "1,234.5"), read into its
// number and unit without inventing one: both calendars' rich events read their figures here.

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "fxcore/calendar_event.hpp"
#include "whitespace.hpp"

namespace fxcore {

/// `text` as a `Figure`: the text kept as it is, with a number and unit when the whole text reads
/// as an optional sign, digits with an optional decimal point and "," thousands separators, and
/// at most one unit ("%", "K", "M", "B", "T"). A text such as "<0.1%" keeps no number: it is a
/// bound, not a figure. The empty text is no figure at all.
inline Figure read_figure_text(std::string text) {
  Figure figure;
  const std::string_view whole = text;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < whole.size() && (whole[pos] == '-' || whole[pos] == '+'))
    negative = whole[pos++] == '-';
  std::string number;
  bool any_digit = false;
  for (; pos < whole.size(); ++pos) {
    const char c = whole[pos];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      number.push_back(c);
    } else if (c == '.') {
      number.push_back(c);
    } else if (c != ',') {
      break;
    }
  }
  const std::string_view unit = trim(whole.substr(pos));
  const bool known_unit =
      unit.empty() || unit == "%" || unit == "K" || unit == "M" || unit == "B" || unit == "T";
  double value = 0;
  if (any_digit && known_unit) {
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    if (error == std::errc() && end == number.data() + number.size()) {
      figure.value = negative ? -value : value;
      figure.unit = std::string(unit);
    }
  }
  figure.text = std::move(text);
  return figure;
}

}  // namespace fxcore
