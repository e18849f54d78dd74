#pragma once

// Decoding of character references ("&amp;", "&#233;", "&#x1F600;", legacy "&copy").

#include <cstddef>
#include <string>
#include <string_view>

namespace fxcore::html {

/// Where a reference stands. In attribute values a legacy name without ";" that is followed by
/// "=" or a letter or digit stays as written ("?a=1&copy=2" keeps its "&copy").
enum class ReferenceContext { text, attribute };

/// Decodes the character reference that starts with the "&" at `text[ampersand]`, appending its
/// characters to `out`. Returns the number of bytes it spans, "&" included, or 0 when no
/// reference starts there (the "&" is then plain text and `out` is unchanged).
std::size_t decode_reference(std::string_view text, std::size_t ampersand, ReferenceContext context,
                             std::string& out);

}  // namespace fxcore::html
