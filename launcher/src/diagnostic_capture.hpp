#pragma once

/// @file
/// @brief Standing in for a missing diagnostic stream with an in-memory buffer.

#include <string>

namespace launcher {

/// @brief Whether the process has no diagnostic stream (file descriptor 2 is closed).
bool diagnostic_stream_absent() noexcept;

/// @brief While alive, collects what the process writes to its diagnostic stream if it has none.
///
/// When file descriptor 2 is closed on construction, an in-memory file is installed as
/// descriptor 2 (and the C `stderr` and C++ `std::cerr`/`std::clog` streams are made usable
/// again); otherwise nothing changes. `restore` (or destruction) flushes the C++ and C streams
/// and closes descriptor 2 again. Writes never block: the buffer grows in memory as needed.
class DiagnosticStreamCapture {
 public:
  /// @brief Installs the buffer when the diagnostic stream is absent.
  /// @throws std::system_error when the buffer cannot be created or installed.
  DiagnosticStreamCapture();
  /// @brief Restores the absent stream if that has not happened yet.
  ~DiagnosticStreamCapture();

  DiagnosticStreamCapture(const DiagnosticStreamCapture&) = delete;
  DiagnosticStreamCapture& operator=(const DiagnosticStreamCapture&) = delete;

  /// @brief Whether a buffer was installed on construction.
  bool capturing() const noexcept { return reader_ != -1; }

  /// @brief Flushes the streams and puts the absent stream back. Does nothing when no buffer
  /// was installed or it was already removed.
  void restore() noexcept;

  /// @brief Everything written to the buffer; the empty text when none was installed.
  /// @pre `restore` has been called, so that nothing is still being written.
  /// @throws std::system_error when the buffer cannot be read.
  std::string captured_text() const;

 private:
  int reader_ = -1;  // a private descriptor of the buffer, kept after fd 2 is closed again
  bool installed_ = false;
};

}  // namespace launcher
