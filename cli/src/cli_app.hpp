#pragma once

/// @file
/// @brief The `fxdesk` command line: its commands, options and exit codes.

namespace fxcli {

/// @brief Exit codes of the program.
enum ExitCode : int {
  exit_success = 0,       ///< the results are on standard output
  exit_fetch_failed = 1,  ///< a fetch failed: its message is on standard error, the result empty
  exit_usage = 2,         ///< the command line was not understood: a message and the usage line
};

/// @brief Runs the program on its command line and returns its exit code.
[[nodiscard]] int run_command_line(int argc, char** argv);

}  // namespace fxcli
