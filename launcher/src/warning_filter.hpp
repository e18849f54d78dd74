#pragma once

/// @file
/// @brief Cutting the widget toolkit's font-fallback block out of captured start-up warnings.

#include <cstddef>
#include <string>
#include <string_view>

namespace launcher {

/// @brief `warnings` without its first font-fallback block, trimmed.
///
/// The block begins at the earliest occurrence of either of `fxdesk::start_markers` and ends
/// just behind the first `fxdesk::end_marker` that begins at or after it. The trimmed text
/// before the block and the trimmed text after it are joined by one "\n", each left out when
/// empty. Without a start marker, or without an end marker behind it, the result is `warnings`
/// trimmed. Text behind the block, including a second block, is kept. Trimming removes Unicode
/// white space. Pure, and linear in the length of `warnings`.
std::string _without_font_fallback_warning(std::string_view warnings);

/// @brief A null pointer is no text.
std::string _without_font_fallback_warning(std::nullptr_t) = delete;

}  // namespace launcher
