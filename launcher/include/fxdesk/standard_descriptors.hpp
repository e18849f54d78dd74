#pragma once

/// @file
/// @brief Keeping the standard descriptors taken, so that files opened later get other numbers.
///
/// A process started with descriptor 0, 1 or 2 closed hands that number to the next file or
/// socket it opens; whatever is then written to standard output (every library message) or to
/// the diagnostic stream would go into that file. The launcher holds 0 and 1 at start (2 is the
/// start-up capture's), the window module holds all three before it opens its first files.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fxdesk {

/// @brief Opens /dev/null on every closed descriptor from `first` to `last` (0 standard input,
/// 1 standard output, 2 diagnostic stream); open ones stay as they are. What is written to a
/// descriptor held this way is lost, as it was while the descriptor was closed.
inline void hold_closed_standard_descriptors(int first = STDIN_FILENO,
                                             int last = STDERR_FILENO) noexcept {
  for (int descriptor = first; descriptor <= last; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int null_device = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_device >= 0 && null_device != descriptor) {
      ::dup2(null_device, descriptor);
      ::close(null_device);
    }
  }
}

}  // namespace fxdesk
