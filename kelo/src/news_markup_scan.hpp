#pragma once

// Follows `li` elements through rendered markup (the text of `Element::write_markup`).
//
// The rendering is regular: a start tag is "<" name, then " " name "=\"" value "\"" per
// attribute, then ">"; an end tag is "</" name ">"; text has "<", ">" and "&" escaped; a comment
// is "<!--" data "-->" with no "-->" in its data; a doctype is "<!" text ">". Only the content
// of `script` and `style` is written raw, so the scanner is told its length and steps over it.
// The scanner counts the `li`, `a` and `h1` start tags it meets: the n-th of each is the n-th
// element of that name below the rendered element, in document order.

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

/// The lengths of the raw content of the `script` and of the `style` elements below the
/// rendered element, each in document order.
struct RawTextLengths {
  std::vector<std::size_t> scripts;
  std::vector<std::size_t> styles;
};

/// Reads rendered markup piece by piece. Linear in the text: every item is marked at most once
/// for each fact, however deeply items nest.
class MarkupScanner {
 public:
  /// A scanner looking for `needle` (case-sensitive; the empty needle is in every item). A
  /// needle holding "<" or ">" could span tags, which the scan does not place: the scan then
  /// never agrees.
  MarkupScanner(std::string_view needle, RawTextLengths raw_text);

  /// Reads the next piece of the rendering.
  void feed(std::string_view piece);

  /// Whether the rendering read back as expected, with exactly the given numbers of `li`, `a`
  /// and `h1` elements: only then do the scanned facts describe those elements.
  bool agrees_with(std::size_t item_count, std::size_t link_count,
                   std::size_t heading_count) const noexcept;

  /// The facts of every `li`, in document order.
  const std::vector<ScannedItem>& items() const noexcept { return items_; }

 private:
  enum class State {
    text,
    tag_open,
    start_tag_name,
    attribute_start,
    attribute_name,
    attribute_quote,
    attribute_value,
    after_attribute,
    end_tag_name,
    declaration,
    declaration_dash,
    comment,
    doctype,
    raw_text,
  };

  void read(char c);
  void advance_match(char c);
  void begin_name();
  void extend_name(char c);
  bool name_is(std::string_view name) const noexcept;
  void open_tag();
  void end_start_tag();
  void close_tag();
  void step_over_raw_text(const std::vector<std::size_t>& lengths, std::size_t& count);
  void reject();

  // Marks the open items that lack a fact. Those items lie on top of the stack: an item that has
  // the fact got it while every item below it was open too.
  template <typename Lacks, typename Give>
  void give_open_items(Lacks lacks, Give give);

  std::string needle_;
  std::vector<std::size_t> fallback_;  // Knuth-Morris-Pratt failure function of the needle
  std::size_t matched_ = 0;            // length of the needle prefix just read

  RawTextLengths raw_text_;
  std::size_t script_count_ = 0;
  std::size_t style_count_ = 0;
  std::size_t raw_remaining_ = 0;  // raw content still to step over

  State state_ = State::text;
  std::string name_;  // the first characters of the tag name being read
  std::size_t name_length_ = 0;
  std::size_t dashes_ = 0;  // consecutive "-" just read inside a comment
  bool well_formed_ = true;

  std::vector<ScannedItem> items_;
  std::vector<std::size_t> open_items_;  // numbers of the items open at this point, innermost last
  std::size_t link_count_ = 0;
  std::size_t heading_count_ = 0;
};

}  // namespace kelo::news
