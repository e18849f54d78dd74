#pragma once

// A file written beside its destination under a temporary name and put in place in one step.

#include <filesystem>
#include <string_view>

#include "fxproduct/export.hpp"

namespace fxproduct::exporting {

/// A new temporary file in the folder of `destination` (".<name>.<random>.part"), created with
/// the usual permissions. Removed on destruction unless `commit` put it in place.
class PendingFile {
 public:
  /// Throws ExportError when `destination` exists and `mode` keeps it, or when the temporary
  /// file cannot be created.
  PendingFile(std::filesystem::path destination, WriteMode mode);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  /// Where to write: the temporary file.
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return temporary_; }

  /// Writes `text` at the end of the temporary file; throws ExportError on failure.
  void write(std::string_view text);

  /// Flushes the temporary file to disk and moves it to the destination: over an existing file
  /// only with `WriteMode::replace`. Throws ExportError on failure, the temporary file removed.
  void commit();

 private:
  [[noreturn]] void fail(std::string_view what, int error) const;

  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  WriteMode mode_;
  int fd_ = -1;
  bool committed_ = false;
};

/// The message of an ExportError about `file`: "<file>: <what>".
[[nodiscard]] std::string file_error(const std::filesystem::path& file, std::string_view what);

}  // namespace fxproduct::exporting
