/*
 * Takes an exclusive flock on a folder in the constructor, waiting as long as it must, and
 * releases it when the destructor closes the descriptor.
 */
#include "folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "fxstore/store_error.hpp"

namespace fxstore::detail {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : descriptor_(
          ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (descriptor_ < 0)
    throw StoreError("cannot open the folder of the event store " + folder.string(), 0);
  while (::flock(descriptor_, LOCK_EX) != 0) {
    // A signal may interrupt the wait, which then starts again. Any other failure closes the
    // descriptor here, because a throwing constructor gets no destructor call.
    if (errno != EINTR) {
      ::close(descriptor_);
      throw StoreError("cannot lock the folder of the event store " + folder.string(), 0);
    }
  }
}

FolderLock::~FolderLock() {
  ::close(descriptor_);
}

}  // namespace fxstore::detail
