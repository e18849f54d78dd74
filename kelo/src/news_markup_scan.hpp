#pragma once

// Follows `li` elements through rendered markup (the text of `Element::write_markup`).
//
// The rendering writes text with "<", ">" and "&" escaped and attribute values in double quotes,
// so every "<" outside a quoted value opens a tag and the tags of each element can be told
// apart in one pass. The scanner counts the `li`, `a` and `h1` start tags it meets: the n-th of
// each is the n-th element of that name in document order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::news {

/// What the scan learnt about one `li`, by the document-order number of the element.
struct ScannedItem {
  bool holds_needle = false;                 ///< the item's markup contains the needle
  std::optional<std::size_t> first_link;     ///< number of the first `a` inside the item
  std::optional<std::size_t> first_heading;  ///< number of the first `h1` inside the item
};

/// Reads rendered markup piece by piece. Linear in the text: every item is marked at most once
/// for each fact, however deeply items nest.
class MarkupScanner {
 public:
  /// A scanner looking for `needle` (case-sensitive; the empty needle is in every item).
  explicit MarkupScanner(std::string_view needle);

  /// Reads the next piece of the rendering.
  void feed(std::string_view piece);

  /// Whether the rendering read back as well formed, with exactly the given numbers of `li`,
  /// `a` and `h1` elements: only then do the scanned facts describe those elements.
  bool agrees_with(std::size_t item_count, std::size_t link_count,
                   std::size_t heading_count) const noexcept;

  /// The facts of every `li`, in document order.
  const std::vector<ScannedItem>& items() const noexcept { return items_; }

 private:
  enum class State {
    text,
    tag_open,
    start_tag_name,
    end_tag_open,
    end_tag_name,
    in_tag,
    attribute_name,
    after_equals,
    quoted_value,
    unquoted_value,
    markup_declaration,
    markup_declaration_dash,
    comment,
    bogus_tag,
  };
  enum class TagName { other, li, a, h1 };

  void read(char c);
  void advance_match(char c);
  void begin_name(char c);
  void extend_name(char c);
  void open_tag();
  void close_tag();

  // Marks the open items that lack a fact. Those items lie on top of the stack: an item that has
  // the fact got it while every item below it was open too.
  template <typename Lacks, typename Give>
  void give_open_items(Lacks lacks, Give give);

  std::string needle_;
  std::vector<std::size_t> fallback_;  // KMP failure function of the needle
  std::size_t matched_ = 0;            // length of the needle prefix just read

  State state_ = State::text;
  std::string name_;  // first characters of the tag name being read
  std::size_t name_length_ = 0;
  std::size_t dashes_ = 0;  // consecutive "-" just read inside a comment
  bool well_formed_ = true;

  std::vector<ScannedItem> items_;
  std::vector<std::size_t> open_items_;  // numbers of the items open at this point, innermost last
  std::size_t link_count_ = 0;
  std::size_t heading_count_ = 0;
};

}  // namespace kelo::news
