#pragma once

// An exclusive lock on the store's folder, held while a store is created or repaired, so that
// two processes never both create, move or replace one file: the second one looks again under
// the lock and finds what the first one made.

#include <filesystem>

namespace fxstore::detail {

class FolderLock {
 public:
  /// Waits for the lock on `folder` (the working folder when empty).
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();  // closing releases the lock
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int descriptor_;
};

}  // namespace fxstore::detail
