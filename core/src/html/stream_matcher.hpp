#pragma once

// Finding a needle in text that arrives piece by piece (Knuth-Morris-Pratt), so a match may span
// pieces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ascii.hpp"
#include "html/document.hpp"

namespace fxcore::html {

/// Streams characters through a Knuth-Morris-Pratt automaton for one non-empty needle. With
/// `Case::ascii_insensitive` the text is folded to lower case before comparing (the needle is
/// expected in lower case). Linear in the text read, whatever the needle.
class StreamMatcher {
 public:
  /// A matcher for `needle`, whose table lives in `table` (one entry per needle byte). Both must
  /// outlive the matcher.
  StreamMatcher(std::string_view needle, Case letter_case, std::span<std::uint32_t> table) noexcept
      : needle_(needle), fold_(letter_case == Case::ascii_insensitive), fallback_(table.data()) {
    // fallback_[k]: length of the longest proper border of needle[0, k + 1).
    std::uint32_t border = 0;
    fallback_[0] = 0;
    for (std::size_t i = 1; i < needle_.size(); ++i) {
      while (border > 0 && needle_[i] != needle_[border])
        border = fallback_[border - 1];
      if (needle_[i] == needle_[border])
        ++border;
      fallback_[i] = border;
    }
  }

  /// Reads one character; true when an occurrence of the needle ends with it. Overlapping
  /// occurrences are all reported.
  bool step(char c) noexcept {
    if (fold_)
      c = ascii::to_lower(c);
    while (matched_ > 0 && needle_[matched_] != c)
      matched_ = fallback_[matched_ - 1];
    if (needle_[matched_] == c)
      ++matched_;
    if (matched_ < needle_.size())
      return false;
    matched_ = fallback_[matched_ - 1];
    return true;
  }

  /// Reads one piece; true as soon as an occurrence ends in it (the rest is left unread).
  bool feed(std::string_view piece) noexcept {
    for (const char c : piece) {
      if (step(c))
        return true;
    }
    return false;
  }

 private:
  std::string_view needle_;
  bool fold_;
  std::uint32_t* fallback_;
  std::size_t matched_ = 0;
};

/// Room for the table of a `StreamMatcher`: inside the object for needles of up to 256 bytes,
/// allocated for longer ones.
class MatcherTable {
 public:
  explicit MatcherTable(std::size_t needle_size) : size_(needle_size) {
    if (needle_size > small_.size())
      large_.resize(needle_size);
  }
  MatcherTable(const MatcherTable&) = delete;
  MatcherTable& operator=(const MatcherTable&) = delete;

  /// One entry per needle byte.
  std::span<std::uint32_t> entries() noexcept {
    return large_.empty() ? std::span<std::uint32_t>(small_.data(), size_)
                          : std::span<std::uint32_t>(large_);
  }

 private:
  std::size_t size_;
  std::array<std::uint32_t, 256> small_;
  std::vector<std::uint32_t> large_;
};

}  // namespace fxcore::html
