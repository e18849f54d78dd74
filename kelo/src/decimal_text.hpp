#pragma once

// A strict, locale-independent reader of decimal number texts.

#include <optional>
#include <string_view>

namespace kelo::detail {

/// Reads `text` as a decimal number, or nothing when it is not one.
///
/// Accepted: white space at both ends; an optional sign; digits with an optional decimal point
/// and fraction (digits may be missing on one side of the point, not on both); an optional
/// exponent ("e" or "E", optional sign, digits). A single "_" may separate two digits. The words
/// "inf", "infinity" and "nan" in any letter case, with an optional sign, are numbers too.
/// Values beyond the range of a double become infinities; values too small become zeros.
std::optional<double> read_decimal(std::string_view text);

}  // namespace kelo::detail
