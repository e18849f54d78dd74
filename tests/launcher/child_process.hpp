#pragma once

// Running a program as a child process, with its output read through pipes.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace launcher_test {

/// What the child's descriptor 2 is.
enum class ChildStderr {
  closed,  ///< closed before the program starts
  piped,   ///< a pipe the parent reads
};

struct ChildResult {
  std::string out;         ///< everything written to standard output
  std::string err;         ///< everything written to descriptor 2 when piped
  int wait_status = 0;     ///< as from waitpid
  bool timed_out = false;  ///< killed because it outlived the time limit

  bool exited_with(int code) const;
  bool killed_by(int signal) const;
  /// A readable account for failure messages.
  std::string describe() const;
};

/// Runs `program` with `arguments`, standard input from /dev/null, in the parent's environment
/// with `environment` set on top (an empty value unsets the variable). Kills it after `limit`.
/// Descriptors in `closed` (0 or 1) are closed before the program starts.
ChildResult run_child(const std::filesystem::path& program, ChildStderr stderr_mode,
                      const std::map<std::string, std::string>& environment = {},
                      std::chrono::seconds limit = std::chrono::seconds(60),
                      const std::vector<std::string>& arguments = {},
                      const std::vector<int>& closed = {});

}  // namespace launcher_test
