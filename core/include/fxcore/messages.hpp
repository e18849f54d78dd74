#pragma once

/// @file
/// @brief `MessageListener`: a way to observe the one-line messages the libraries print.

#include <functional>
#include <string_view>

namespace fxcore {

/// @brief Receives each message line (without its line break) after it has been printed to
/// standard output. Called on the thread that printed it.
using MessageListener = std::function<void(std::string_view line)>;

}  // namespace fxcore
