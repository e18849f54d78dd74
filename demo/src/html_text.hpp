#pragma once

// Writing text into HTML markup, and the ASCII case folding addresses and class names use.

#include <string>
#include <string_view>

#include "ascii.hpp"

namespace fxdemo::detail {

/// Appends `text` to `out` with "&", "<", ">" and '"' written as character references, so it
/// may stand both between tags and inside a quoted attribute value.
inline void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

/// `text` with ASCII letters folded to lower case.
inline std::string lower_case(std::string_view text) {
  return fxcore::ascii::to_lower(text);
}

}  // namespace fxdemo::detail
