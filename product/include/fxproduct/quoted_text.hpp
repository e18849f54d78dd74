#pragma once

/// @file
/// @brief How a message quotes a value the user gave: briefly, and harmless on a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace fxproduct {

/// @brief `text` in double quotes for a message: its first `longest` characters (whole UTF-8
/// sequences) followed by "..." when it is longer, each control character shown as "?". A value
/// typed in the wrong place may be a key or a huge argument; neither is repeated whole.
[[nodiscard]] std::string quoted_prefix(std::string_view text, std::size_t longest = 12);

}  // namespace fxproduct
