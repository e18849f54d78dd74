#pragma once

/// @file
/// @brief The widget toolkit's font-fallback warning block.
///
/// When the window's bundled font cannot be loaded, the toolkit's theme layer writes one block of
/// warnings to the diagnostic stream: it opens with the dotted name of the font module that
/// failed followed by " warning:", and closes with `end_marker`. The launcher cuts that block out
/// of the start-up warnings it hands to the window; the theme layer writes exactly these texts.

#include <array>
#include <string_view>

namespace fxdesk {

/// @brief The texts that open a font-fallback block: the font module under the toolkit's
/// widgets package, and the one directly under its windows package. Their order carries no
/// meaning; the earliest occurrence in a text opens the block.
inline constexpr std::array<std::string_view, 2> start_markers{
    "fxdesk.widgets.fonts warning:",
    "fxdesk.windows.fonts warning:",
};

/// @brief The text that closes a font-fallback block; it belongs to the block.
inline constexpr std::string_view end_marker =
    "Using 'circle_shapes' instead. The rendering quality will be bad!";

}  // namespace fxdesk
