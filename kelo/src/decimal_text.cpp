#include "decimal_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "ascii.hpp"
#include "whitespace.hpp"

namespace kelo::detail {
namespace {

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) noexcept {
  if (text.size() != lower_word.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (fxcore::ascii::to_lower(text[i]) != lower_word[i])
      return false;
  }
  return true;
}

// Reads a run of digits with single underscores between digits, starting at `pos`. Appends the
// digits to `out` and returns how many were read; sets `ok` false when an underscore is misplaced.
std::size_t read_digit_run(std::string_view text, std::size_t& pos, std::string& out, bool& ok) {
  std::size_t count = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (is_digit(c)) {
      out.push_back(c);
      ++count;
      ++pos;
    } else if (c == '_' && count > 0 && pos + 1 < text.size() && is_digit(text[pos + 1])) {
      ++pos;  // a separator between two digits
    } else {
      break;
    }
  }
  if (pos < text.size() && text[pos] == '_')
    ok = false;  // leading, trailing or doubled
  return count;
}

// Decimal exponent of the leading significant digit of `mantissa` ("12.5" -> 1, "0.003" -> -3),
// or nothing when the mantissa is zero.
std::optional<std::int64_t> leading_exponent(std::string_view mantissa) noexcept {
  const std::size_t point = mantissa.find('.');
  const std::size_t integer_digits = point == std::string_view::npos ? mantissa.size() : point;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0')
      continue;
    const auto index = static_cast<std::int64_t>(i);
    return i < integer_digits ? static_cast<std::int64_t>(integer_digits) - index - 1
                              : static_cast<std::int64_t>(point) - index;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
  text = fxcore::trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  if (equals_ignoring_case(text, "nan")) {
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  }

  // Rebuild the number without separators, then let from_chars do the rounding.
  std::string mantissa;
  mantissa.reserve(text.size());
  bool ok = true;
  std::size_t pos = 0;
  std::size_t digits = read_digit_run(text, pos, mantissa, ok);
  if (ok && pos < text.size() && text[pos] == '.') {
    mantissa.push_back('.');
    ++pos;
    digits += read_digit_run(text, pos, mantissa, ok);
  }
  if (!ok || digits == 0)
    return std::nullopt;

  std::string exponent;
  bool exponent_negative = false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      exponent_negative = text[pos] == '-';
      ++pos;
    }
    if (read_digit_run(text, pos, exponent, ok) == 0 || !ok)
      return std::nullopt;
  }
  if (pos != text.size())
    return std::nullopt;

  std::string number = mantissa;
  if (!exponent.empty())
    number.append(exponent_negative ? "e-" : "e").append(exponent);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Either too large or too small for a double: decide by the decimal exponent.
    const auto leading = leading_exponent(mantissa);
    bool huge = false;
    if (leading) {
      const std::size_t significant = exponent.find_first_not_of('0');
      // More than 18 significant exponent digits is far outside any double either way.
      const bool long_exponent =
          significant != std::string::npos && exponent.size() - significant > 18;
      std::int64_t magnitude = 0;
      if (!long_exponent && significant != std::string::npos) {
        std::from_chars(exponent.data() + significant, exponent.data() + exponent.size(),
                        magnitude);
      }
      huge = long_exponent ? !exponent_negative
                           : *leading + (exponent_negative ? -magnitude : magnitude) > 0;
    }
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc{} || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return sign * value;
}

}  // namespace kelo::detail
