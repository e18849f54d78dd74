/*
 * Writes an export so that its destination appears complete or not at all. The constructor opens a
 * uniquely named temporary file in the destination's folder, writes go there, and commit flushes,
 * closes and moves it. Unless commit succeeds, the destructor removes the temporary file. Failures
 * are reported as ExportError under the destination's name.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace fxproduct::exporting {
namespace {

std::string random_suffix() {
  static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device source;
  std::string suffix;
  for (int i = 0; i < 10; ++i)
    suffix.push_back(digits[source() % digits.size()]);
  return suffix;
}

// Moves `from` to `to` unless `to` exists, in one step; the error number, 0 on success.
int move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  // These errors mean that the rename flag is not supported. Others, such as EEXIST, are the
  // answer itself.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return errno;
  // A file system without the no-replace rename: a hard link fails the same way on an
  // existing name.
  if (::link(from.c_str(), to.c_str()) != 0)
    return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::string file_error(const std::filesystem::path& file, std::string_view what) {
  return file.string() + ": " + std::string(what);
}

PendingFile::PendingFile(std::filesystem::path destination, WriteMode mode)
    : destination_(std::move(destination)), mode_(mode) {
  std::error_code error;
  // Refuses early, before any work is done. The file may still appear later, so commit checks
  // again as part of the move.
  if (mode_ == WriteMode::keep_existing && std::filesystem::exists(destination_, error))
    throw ExportError(file_error(destination_, "the file exists already and is left as it is"));
  // The same folder means the same file system, which rename and link need.
  const std::filesystem::path folder = destination_.parent_path();
  const std::string stem = "." + destination_.filename().string() + ".";
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary_ = folder / (stem + random_suffix() + ".part");
    // 0666 so that the file gets the permissions the user's umask gives new files.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0)
      return;
    // Only a name already taken is worth another try; up to 16 are made.
    if (errno != EEXIST)
      break;
  }
  // Read before other calls can change errno.
  const int cause = errno;
  temporary_.clear();
  fail("cannot be written", cause);
}

PendingFile::~PendingFile() {
  if (fd_ >= 0)
    ::close(fd_);
  if (!committed_ && !temporary_.empty())
    ::unlink(temporary_.c_str());
}

void PendingFile::fail(std::string_view what, int error) const {
  throw ExportError(file_error(destination_, std::string(what) + ": " + std::strerror(error)));
}

void PendingFile::write(std::string_view text) {
  while (!text.empty()) {
    const ::ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      fail("cannot be written", errno);
    }
    // One call may write only part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PendingFile::commit() {
  // Flushed before the move, so that a crash does not leave the final name on unwritten data.
  if (::fsync(fd_) != 0)
    fail("cannot be written", errno);
  // Given up before closing: even if close fails, the destructor must not close the same number
  // again.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0)
    fail("cannot be written", errno);
  if (mode_ == WriteMode::replace) {
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0)
      fail("cannot be written", errno);
  } else if (const int error = move_without_replacing(temporary_, destination_); error != 0) {
    if (error == EEXIST)
      throw ExportError(file_error(destination_, "the file exists already and is left as it is"));
    fail("cannot be written", error);
  }
  // Set last, so any failure above leaves the temporary file to the destructor.
  committed_ = true;
}

}  // namespace fxproduct::exporting

namespace fxproduct {

// Both sources get the view's one page zone.
ExportZones export_zones(const CalendarView& view) {
  ExportZones zones;
  zones.display_zone = view.display_zone;
  zones.forex_factory_zone = view.page_zone;
  zones.fx_street_zone = view.page_zone;
  return zones;
}

void write_text_file(const std::filesystem::path& file, std::string_view text, WriteMode mode) {
  exporting::PendingFile pending(file, mode);
  pending.write(text);
  pending.commit();
}

}  // namespace fxproduct
