#pragma once

/// @file
/// @brief The one-line messages for a command line CLI11 refused: the unknown command word with
/// the choices and the nearest one, and CLI11's own messages without the values they repeat.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxcli {

/// @brief The choice nearest to `word` (at most two edits away), if any.
[[nodiscard]] std::optional<std::string> nearest_choice(std::string_view word,
                                                        const std::vector<std::string>& choices);

/// @brief When `arguments` (the words after the program's name) hold a word where `app` or one
/// of its commands expects a subcommand, and no subcommand has that name: "unknown command
/// "calender" (calendar, compare, ...; did you mean calendar?)". Nothing otherwise.
[[nodiscard]] std::optional<std::string> unknown_command_message(
    const CLI::App& app, const std::vector<std::string>& arguments);

/// @brief `error`'s message with every argument it repeats that is long, or holds a control
/// character, replaced by a short cleaned quote of it; extra arguments are named by their
/// option names only.
[[nodiscard]] std::string parse_error_message(const CLI::App& app, const CLI::ParseError& error,
                                              const std::vector<std::string>& arguments);

}  // namespace fxcli
