#pragma once

// The ids of tag and attribute names met in one document, found from the name's bytes alone:
// a name of up to sixteen bytes is two machine words, so a repeated name ("td", "class",
// "data-event-id") is known by two loads, a multiply and three compares, without hashing it
// byte by byte or comparing strings. Longer names and misses go to the name table.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fxcore::html {

/// A direct-mapped cache from names of up to 16 bytes to ids.
class NameCache {
 public:
  static constexpr std::uint32_t kMiss = 0xFFFFFFFF;

  /// The id remembered for `name`, or `kMiss`. `readable_end` is where the readable memory
  /// after `name` ends: names with fewer than 16 readable bytes from their start are missed.
  [[nodiscard]] std::uint32_t find(std::string_view name, const char* readable_end) const noexcept {
    Key key;
    if (!make_key(name, readable_end, key))
      return kMiss;
    const Entry& entry = entries_[slot(key)];
    return entry.head == key.head && entry.tail == key.tail && entry.size == name.size() ? entry.id
                                                                                         : kMiss;
  }

  /// Remembers `id` for `name` (see `find` for `readable_end`).
  void remember(std::string_view name, const char* readable_end, std::uint32_t id) noexcept {
    Key key;
    if (!make_key(name, readable_end, key))
      return;
    entries_[slot(key)] = Entry{key.head, key.tail, static_cast<std::uint32_t>(name.size()), id};
  }

 private:
  struct Key {
    std::uint64_t head;
    std::uint64_t tail;
  };
  struct Entry {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint32_t size = 0;  // 0: empty (names are never empty)
    std::uint32_t id = 0;
  };

  static bool make_key(std::string_view name, const char* readable_end, Key& key) noexcept {
    if constexpr (std::endian::native != std::endian::little)
      return false;  // the masks below take the first bytes as the low ones
    const std::size_t size = name.size();
    if (size == 0 || size > 16 || readable_end - name.data() < 16)
      return false;
    std::memcpy(&key.head, name.data(), 8);
    std::memcpy(&key.tail, name.data() + 8, 8);
    // Only the name's own bytes count (little-endian: the first bytes are the low ones).
    key.head &= size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    key.tail &= size >= 16  ? ~std::uint64_t{0}
                : size <= 8 ? 0
                            : (std::uint64_t{1} << (8 * (size - 8))) - 1;
    return true;
  }

  static std::size_t slot(const Key& key) noexcept {
    return static_cast<std::size_t>(
        ((key.head ^ (key.tail * 0x9E3779B97F4A7C15u)) * 0xD6E8FEB86659FD93u) >> 56);
  }

  std::array<Entry, 256> entries_{};
};

}  // namespace fxcore::html
