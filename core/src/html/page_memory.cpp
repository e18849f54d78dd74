#include "html/page_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace fxcore::html {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t page_size() noexcept {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t round_up(std::size_t value, std::size_t step) noexcept {
  return (value + step - 1) / step * step;
}

}  // namespace

PageMemory::PageMemory(std::size_t bytes) {
  if (bytes == 0)
    return;
  if (bytes > SIZE_MAX / 2)
    throw std::bad_alloc();
  const bool huge = bytes >= kHugePage;
  // Whole huge pages up to the last; a short rest beyond it takes small pages, so that the
  // mapping's memory follows what it holds. A longer rest takes a huge page too: on a virtual
  // machine each small page costs about as much to fault in as a fifth of a huge one.
  const std::size_t rest = bytes % kHugePage;
  const std::size_t size = round_up(bytes, huge && rest >= kHugePage / 4 ? kHugePage : page_size());
  // A huge-page-aligned start needs up to one huge page more, trimmed off again below.
  const std::size_t mapped = huge ? size + kHugePage : size;
  void* const base =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED)
    throw std::bad_alloc();
  auto* start = static_cast<char*>(base);
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    auto* const aligned = start + (round_up(address, kHugePage) - address);
    if (aligned > start)
      munmap(start, static_cast<std::size_t>(aligned - start));
    if (const std::size_t after = mapped - static_cast<std::size_t>(aligned - start) - size;
        after > 0)
      munmap(aligned + size, after);
    start = aligned;
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);  // a hint: refused where huge pages are off
#endif
  }
  data_ = start;
  size_ = size;
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PageMemory::~PageMemory() {
  release();
}

void PageMemory::release() noexcept {
  if (data_ != nullptr)
    munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

void PageMemory::populate(std::size_t offset, std::size_t bytes) const noexcept {
  const std::size_t begin = offset / page_size() * page_size();
  if (begin >= size_ || bytes == 0)
    return;
  const std::size_t end = std::min(round_up(offset + bytes, page_size()), size_);
#ifdef MADV_POPULATE_WRITE
  // Older kernels refuse the request: the pages are then faulted in one by one as they are used.
  madvise(data_ + begin, end - begin, MADV_POPULATE_WRITE);
#else
  (void)end;
#endif
}

}  // namespace fxcore::html
