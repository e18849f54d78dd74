#pragma once

/// @file
/// @brief `ResultOutput`: standard output reserved for results.

#include <string_view>

namespace fxcli {

/// @brief Keeps standard output for the results alone.
///
/// The client libraries print their message lines ("Error fetching HTML content: 403", parser
/// warnings) on descriptor 1. While this object lives, descriptor 1 is a copy of standard error,
/// so those lines reach standard error, and results are written to the original standard output
/// through `write`. A script reading standard output sees the results and nothing else.
class ResultOutput {
 public:
  /// @brief Moves descriptor 1 aside. Throws std::system_error when descriptors cannot be had.
  ResultOutput();
  /// @brief Puts the original standard output back on descriptor 1.
  ~ResultOutput();
  ResultOutput(const ResultOutput&) = delete;
  ResultOutput& operator=(const ResultOutput&) = delete;

  /// @brief Writes `text` to the original standard output; throws std::system_error on failure.
  void write(std::string_view text) const;
  /// @brief Whether the original standard output is a terminal.
  [[nodiscard]] bool is_terminal() const noexcept;

 private:
  int results_fd_ = -1;
};

/// @brief Writes `text` to descriptor `fd` whole, retrying short writes; throws
/// std::system_error on failure.
void write_all(int fd, std::string_view text);

}  // namespace fxcli
