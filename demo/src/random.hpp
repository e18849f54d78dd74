#pragma once

// A small deterministic random source (SplitMix64). The standard distributions differ between
// library implementations, so the generators draw only through this class: the same seed gives
// the same pages everywhere.

#include <cstdint>
#include <initializer_list>

namespace fxdemo::detail {

class Random {
 public:
  explicit Random(std::uint64_t seed) noexcept : state_(seed) {}

  /// A generator whose stream depends on every part of `parts`.
  static Random from(std::initializer_list<std::uint64_t> parts) noexcept {
    std::uint64_t seed = 0x6a09e667f3bcc909ULL;
    for (const std::uint64_t part : parts)
      seed = mix(seed ^ part);
    return Random(seed);
  }

  std::uint64_t next() noexcept {
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix(state_);
  }

  /// A number in [0, bound); 0 when `bound` is 0.
  std::uint32_t below(std::uint32_t bound) noexcept {
    return bound == 0 ? 0 : static_cast<std::uint32_t>(next() % bound);
  }

  /// A number in [low, high].
  int between(int low, int high) noexcept {
    return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1)));
  }

  /// True in about `percent` of the draws.
  bool chance(unsigned percent) noexcept { return below(100) < percent; }

  /// One element of a non-empty array, chosen evenly.
  template <class Array>
  const auto& pick(const Array& items) noexcept {
    return items[below(static_cast<std::uint32_t>(items.size()))];
  }

  /// A number in [0, 1).
  double unit() noexcept { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  static std::uint64_t mix(std::uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};

}  // namespace fxdemo::detail
