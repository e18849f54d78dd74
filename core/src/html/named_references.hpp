#pragma once

// The named character references of HTML ("&amp;", "&NotEqualTilde;", legacy "&amp" ...).

#include <cstddef>
#include <span>
#include <string_view>

namespace fxcore::html {

/// One named character reference: its name after "&" (ending in ";" unless it is one of the
/// legacy names that also work without it) and the UTF-8 characters it stands for.
struct NamedReference {
  std::string_view name;
  std::string_view characters;
};

/// The length of the longest name in the table, ";" included.
inline constexpr std::size_t kLongestNamedReference = 32;

/// Every named reference, sorted by name (byte order).
std::span<const NamedReference> named_references() noexcept;

}  // namespace fxcore::html
