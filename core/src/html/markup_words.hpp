#pragma once

// Which of a few words the markup of elements holds, found without writing the markup out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// Answers `Element::markup_contains(word, Case::ascii_insensitive)` for up to 32 words of ASCII
/// letters at once.
///
/// Written markup joins its pieces (tag and attribute names, attribute values, class names,
/// texts, comments) with characters that are not letters ("<", " ", "=\"", ...), and escaping
/// replaces only characters that are not letters, so a word of letters occurs in an element's
/// markup exactly when it occurs, letter case ignored, in one of the pieces of a node of its
/// subtree. The pieces are read where they lie in the tree; nothing is written.
class MarkupWords {
 public:
  /// Words of ASCII lower-case letters, at most 32, none empty. Throws std::invalid_argument
  /// otherwise.
  explicit MarkupWords(std::span<const std::string_view> words);

  /// Bit i set when the markup of `element` holds word i.
  [[nodiscard]] std::uint32_t in(Element element) const;

  /// `in(elements[k])` into `found[k]` for every k, in one pass over the nodes below them:
  /// `elements` must be in document order and may be nested in one another.
  void in_each(std::span<const Element> elements, std::vector<std::uint32_t>& found) const;

 private:
  class PieceCache;
  std::uint32_t in_piece(std::string_view piece) const noexcept;
  std::uint32_t in_piece(std::string_view piece, PieceCache& cache) const noexcept;
  std::uint32_t in_node(const Tree& tree, std::uint32_t index, PieceCache& cache) const noexcept;

  std::vector<std::string_view> words_;
  std::size_t shortest_ = SIZE_MAX;                 // the length of the shortest word
  std::array<std::uint32_t, 256> starting_with_{};  // by lower-case byte: the words it begins
};

}  // namespace fxcore::html
