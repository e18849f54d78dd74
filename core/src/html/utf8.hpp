#pragma once

// Checking and repairing UTF-8 input before it is parsed.

#include <cstddef>
#include <string>
#include <string_view>

namespace fxcore::html {

/// The input as the parser reads it: a copy of `input` in which every ill-formed UTF-8 sequence
/// (each maximal ill-formed subpart, as the WHATWG decoder counts them) and every NUL character
/// is replaced by U+FFFD. Valid input without NUL is copied unchanged.
std::string sanitize_utf8(std::string_view input);

/// Whether `input` holds an ill-formed UTF-8 sequence or a NUL character.
[[nodiscard]] bool needs_utf8_repair(std::string_view input) noexcept;

/// The same repair made to `input` itself: valid input without NUL is kept as it is, uncopied.
void sanitize_utf8_in_place(std::string& input);

/// Appends the UTF-8 form of `code_point` (at most U+10FFFF, not a surrogate) to `out`.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace fxcore::html
