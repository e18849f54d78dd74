#pragma once

// The stripped texts of the elements of subtrees, made once and shared.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// `Element::text()` of some elements and every element below them, each a view into one text:
/// the stripped text of their subtrees, in document order. The text of an element is the run of
/// that text its subtree covers, so the text of an element is made once however many elements
/// around it are read too (reading each of k nested cells with `Element::text()` reads the
/// innermost one k times).
///
/// Memory: four bytes per node from the first element to the end of the last, and the stripped
/// text; kept from one use to the next on a thread, as `TableRows` keeps its lists.
class ElementTexts {
 public:
  /// The texts of `root` and below. Throws std::invalid_argument when `root` is null.
  explicit ElementTexts(Element root);
  /// The texts of `elements` (of one document, in document order, possibly nested in one
  /// another) and below them: the text of the nodes between them is not made.
  explicit ElementTexts(std::span<const Element> elements);

  ElementTexts(ElementTexts&&) noexcept = default;
  ElementTexts& operator=(ElementTexts&&) noexcept = default;
  ElementTexts(const ElementTexts&) = delete;
  ElementTexts& operator=(const ElementTexts&) = delete;
  ~ElementTexts();

  /// `element.text()`, valid while this object lives; the empty text for a null element.
  /// `element` must be the root (or one of the elements) or below it.
  [[nodiscard]] std::string_view of(Element element) const noexcept;

 private:
  struct Lists {
    std::string text;
    std::vector<std::uint32_t> starts;
  };
  static Lists& spare_lists() noexcept;
  void gather(std::span<const Element> elements);

  std::uint32_t begin_ = 0;
  std::string text_;
  std::vector<std::uint32_t> starts_;  // by node from begin_: where its text begins in text_
};

}  // namespace fxcore::html
