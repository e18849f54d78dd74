#pragma once

// One anonymous memory mapping for a document's storage, faulted in in bulk.
//
// A fresh process pays for every 4 KB page it touches for the first time with a page fault, and
// on a virtual machine a fault costs as much as parsing several kilobytes. A document therefore
// takes its storage as one mapping sized from an estimate, asks for transparent huge pages where
// the kernel offers them, and populates the part it expects to use in one call.

#include <cstddef>

namespace fxcore::html {

/// An anonymous, private, read-write mapping, unmapped when destroyed. Move-only.
class PageMemory {
 public:
  /// No memory.
  PageMemory() noexcept = default;
  /// A mapping of at least `bytes` bytes (rounded up to whole pages), not yet touched; mappings
  /// of 2 MB or more start at a huge-page boundary and are offered to transparent huge pages.
  /// Throws std::bad_alloc when the system refuses it.
  explicit PageMemory(std::size_t bytes);

  PageMemory(PageMemory&& other) noexcept;
  PageMemory& operator=(PageMemory&& other) noexcept;
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;
  ~PageMemory();

  /// The start of the mapping (null without one); aligned to at least 4 KB.
  [[nodiscard]] char* data() const noexcept { return data_; }
  /// The mapping's size in bytes.
  [[nodiscard]] std::size_t size() const noexcept { return size_; }

  /// Faults in the `bytes` bytes from `offset` (clipped to the mapping) in one call, where the
  /// kernel can: a hint, without effect on the contents (all zero until written).
  void populate(std::size_t offset, std::size_t bytes) const noexcept;

 private:
  void release() noexcept;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace fxcore::html
