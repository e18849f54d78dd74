#pragma once

// The stripped texts of every element of a subtree, made once and shared.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// `Element::text()` of the root and every element below it, each a view into one text: the
/// stripped text of the whole subtree, in document order. The text of an element is the run of
/// that text its subtree covers, so the text of an element is made once however many elements
/// around it are read too (reading each of k nested cells with `Element::text()` reads the
/// innermost one k times).
///
/// Memory: four bytes per node of the subtree, and its stripped text; kept from one use to the
/// next on a thread, as `TableRows` keeps its lists.
class ElementTexts {
 public:
  /// The texts of `root` and below. Throws std::invalid_argument when `root` is null.
  explicit ElementTexts(Element root);
  /// The texts of the whole document.
  explicit ElementTexts(const Document& document);

  ElementTexts(ElementTexts&&) noexcept = default;
  ElementTexts& operator=(ElementTexts&&) noexcept = default;
  ElementTexts(const ElementTexts&) = delete;
  ElementTexts& operator=(const ElementTexts&) = delete;
  ~ElementTexts();

  /// `element.text()`, valid while this object lives; the empty text for a null element.
  /// `element` must be the root or below it.
  [[nodiscard]] std::string_view of(Element element) const noexcept;

 private:
  struct Lists {
    std::string text;
    std::vector<std::uint32_t> starts;
  };
  static Lists& spare_lists() noexcept;
  void gather(const Document& document, std::uint32_t begin, std::uint32_t end);

  std::uint32_t begin_ = 0;
  std::string text_;
  std::vector<std::uint32_t> starts_;  // by node from begin_: where its text begins in text_
};

}  // namespace fxcore::html
