#pragma once

// Writing text into HTML markup.

#include <string>
#include <string_view>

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

}  // namespace fxdemo::detail
