#pragma once

// A growable array of plain values that lives in memory handed to it (a document's mapping) and
// moves to memory of its own only when that room runs out.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace fxcore::html {

/// The vector operations the tree uses, over room that is either placed (not owned) or grown on
/// the heap (owned). Elements are copied bytewise, so `T` must be trivially copyable.
template <typename T>
class FlatArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  FlatArray() noexcept = default;
  FlatArray(FlatArray&& other) noexcept { swap(other); }
  FlatArray& operator=(FlatArray&& other) noexcept {
    FlatArray moved(std::move(other));
    swap(moved);
    return *this;
  }
  FlatArray(const FlatArray&) = delete;
  FlatArray& operator=(const FlatArray&) = delete;
  ~FlatArray() = default;

  /// Empties the array and makes it use `capacity` elements at `room`, which must outlive it and
  /// be suitably aligned.
  void place(T* room, std::size_t capacity) noexcept {
    owned_.reset();
    data_ = room;
    size_ = 0;
    capacity_ = capacity;
  }

  [[nodiscard]] T* data() noexcept { return data_; }
  [[nodiscard]] const T* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  /// Bytes of heap memory the array owns (none while it uses placed room).
  [[nodiscard]] std::size_t owned_bytes() const noexcept {
    return owned_ ? capacity_ * sizeof(T) : 0;
  }

  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& back() noexcept { return data_[size_ - 1]; }

  /// Appends a value-initialised element.
  T& emplace_back() {
    if (size_ == capacity_)
      grow();
    return *::new (static_cast<void*>(data_ + size_++)) T();
  }
  void push_back(const T& value) {
    if (size_ == capacity_)
      grow();
    data_[size_++] = value;
  }
  /// Drops the elements from `size` on (never lengthens).
  void shrink_to(std::size_t size) noexcept {
    if (size < size_)
      size_ = size;
  }
  void clear() noexcept { size_ = 0; }

 private:
  struct Free {
    void operator()(T* memory) const noexcept { std::free(memory); }
  };

  void grow() {
    const std::size_t capacity = capacity_ < 32 ? 64 : capacity_ * 2;
    if (capacity > SIZE_MAX / sizeof(T))
      throw std::bad_alloc();
    auto* const memory = static_cast<T*>(std::malloc(capacity * sizeof(T)));
    if (memory == nullptr)
      throw std::bad_alloc();
    if (size_ > 0)
      std::memcpy(static_cast<void*>(memory), data_, size_ * sizeof(T));
    owned_.reset(memory);
    data_ = memory;
    capacity_ = capacity;
  }

  void swap(FlatArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    owned_.swap(other.owned_);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<T, Free> owned_;
};

}  // namespace fxcore::html
