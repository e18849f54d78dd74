#include "diagnostic_capture.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace launcher {
namespace {

[[noreturn]] void throw_errno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

void flush_diagnostic_streams() noexcept {
  // The C++ streams write through the C stream, so they go first.
  std::cerr.flush();
  std::clog.flush();
  std::wcerr.flush();
  std::wclog.flush();
  std::fflush(stderr);
}

}  // namespace

bool diagnostic_stream_absent() noexcept {
  return ::fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF;
}

DiagnosticStreamCapture::DiagnosticStreamCapture() {
  if (!diagnostic_stream_absent())
    return;

  // With descriptor 2 closed the new file usually takes number 2 itself (or 0 or 1 if those are
  // closed too), so a second descriptor numbered 3 or above is kept for reading it back.
  const int buffer = ::memfd_create("fxdesk-startup-warnings", MFD_CLOEXEC);
  if (buffer == -1)
    throw_errno(errno, "cannot create the start-up warnings buffer");
  const int reader = ::fcntl(buffer, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (reader == -1) {
    const int error = errno;
    ::close(buffer);
    throw_errno(error, "cannot keep the start-up warnings buffer");
  }

  if (buffer == STDERR_FILENO) {
    // Already in place; like any diagnostic stream it is inherited by programs run meanwhile.
    ::fcntl(STDERR_FILENO, F_SETFD, 0);
  } else {
    const bool installed = ::dup2(buffer, STDERR_FILENO) != -1;
    const int error = errno;
    ::close(buffer);
    if (!installed) {
      ::close(reader);
      throw_errno(error, "cannot install the start-up warnings buffer");
    }
  }
  reader_ = reader;
  installed_ = true;

  // Writes to the closed stream may already have failed and left the streams in an error state
  // that would swallow everything from now on.
  std::clearerr(stderr);
  std::cerr.clear();
  std::clog.clear();
  std::wcerr.clear();
  std::wclog.clear();
}

DiagnosticStreamCapture::~DiagnosticStreamCapture() {
  restore();
  if (reader_ != -1)
    ::close(reader_);
}

void DiagnosticStreamCapture::restore() noexcept {
  if (!installed_)
    return;
  flush_diagnostic_streams();
  ::close(STDERR_FILENO);
  installed_ = false;
}

std::string DiagnosticStreamCapture::captured_text() const {
  std::string text;
  if (reader_ == -1)
    return text;

  struct stat status {};
  if (::fstat(reader_, &status) == 0 && status.st_size > 0) {
    text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char chunk[1 << 16];
  for (off_t offset = 0;;) {
    const ssize_t count = ::pread(reader_, chunk, sizeof chunk, offset);
    if (count == 0)
      break;
    if (count == -1) {
      if (errno == EINTR)
        continue;
      throw_errno(errno, "cannot read the start-up warnings buffer");
    }
    text.append(chunk, static_cast<std::size_t>(count));
    offset += count;
  }
  return text;
}

}  // namespace launcher
