#pragma once

/// @file
/// @brief Reading the command line: the settings file for defaults, the command tree (each
/// subcommand registered from a file of its own), and the one-line refusals.

#include <optional>
#include <string>

#include "command.hpp"

namespace fxcli {

/// @brief A command line that ends before any command runs: help or the version (exit 0, the
/// text for standard output), or a refusal (exit 2, a one-line message without "fxdesk: ").
struct EarlyExit {
  int code = 0;
  std::string text;
};

/// @brief Reads the settings file, builds the command tree on `line` and parses `argv`. On
/// success, `line.job` is the chosen command's and `line.options` hold the program's options
/// (the settings file's where none was given); otherwise the early exit says why.
[[nodiscard]] std::optional<EarlyExit> read_command_line(CommandLine& line, int argc, char** argv);

/// @brief Whether errors are to be written as JSON: the format chosen (or, when the line was
/// not understood, the one it names) is json or jsonl.
[[nodiscard]] bool wants_json_errors(const CommandLine& line, int argc, char** argv);

}  // namespace fxcli
