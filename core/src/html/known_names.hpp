#pragma once

// The element names the tree builder treats specially, with fixed ids and the tree-construction
// categories of the HTML standard that decide which open elements a tag closes.

#include <array>
#include <cstdint>
#include <string_view>

namespace fxcore::html {

/// The first id given to an element name; the ids below it are the non-element node kinds.
inline constexpr std::uint32_t kFirstElementName = 4;

/// Fixed ids for the names the parser treats specially, interned first in this order.
enum KnownName : std::uint32_t {
  // Void elements, first so that one range test tells them.
  kArea = kFirstElementName,
  kBase,
  kBr,
  kCol,
  kEmbed,
  kHr,
  kImg,
  kInput,
  kLink,
  kMeta,
  kParam,
  kSource,
  kTrack,
  kWbr,
  // Raw text and escapable raw text.
  kScript,
  kStyle,
  kTitle,
  kTextarea,
  // Tables.
  kTable,
  kTbody,
  kThead,
  kTfoot,
  kTr,
  kTd,
  kTh,
  // Lists, paragraphs, options and headings.
  kLi,
  kDd,
  kDt,
  kP,
  kOption,
  kOptgroup,
  kH1,
  kH2,
  kH3,
  kH4,
  kH5,
  kH6,
  kKnownNameEnd,
};

/// Whether elements named `id` never hold children.
constexpr bool is_void(std::uint32_t id) noexcept {
  return id >= kArea && id <= kWbr;
}

/// The categories of a name, as bits.
enum NameCategory : std::uint8_t {
  /// The standard's "special" elements: they stop the search of an `li`, `dd` or `dt` start tag
  /// for the item it closes (except address, div and p), and the search of an end tag.
  kSpecial = 1u << 0,
  /// A start tag that closes an open `p` in button scope.
  kClosesParagraph = 1u << 1,
  /// Bounds the default scope (and so the button scope).
  kScopeBoundary = 1u << 2,
  /// Bounds the button scope only.
  kButtonScopeBoundary = 1u << 3,
  /// Bounds the table scope (and every other scope).
  kTableScopeBoundary = 1u << 4,
  /// Lets an `li`, `dd` or `dt` start tag look past it although it is special.
  kItemSearchPasses = 1u << 5,
};

struct KnownNameEntry {
  std::string_view name;
  std::uint8_t categories;
};

namespace detail {
inline constexpr std::uint8_t kSp = kSpecial;
inline constexpr std::uint8_t kCp = kClosesParagraph;
inline constexpr std::uint8_t kSb = kScopeBoundary;
inline constexpr std::uint8_t kTb = kTableScopeBoundary | kScopeBoundary;
}  // namespace detail

/// Every name with a fixed id (those of `KnownName` first, in its order) and its categories. A
/// `table` start tag does not close a `p` here: it does so only for pages in no-quirks mode.
inline constexpr auto kKnownNames = [] {
  using namespace detail;
  return std::to_array<KnownNameEntry>({
      {"area", kSp},
      {"base", kSp},
      {"br", kSp},
      {"col", kSp},
      {"embed", kSp},
      {"hr", kSp | kCp},
      {"img", kSp},
      {"input", kSp},
      {"link", kSp},
      {"meta", kSp},
      {"param", kSp},
      {"source", kSp},
      {"track", kSp},
      {"wbr", kSp},
      {"script", kSp},
      {"style", kSp},
      {"title", kSp},
      {"textarea", kSp},
      {"table", kSp | kTb},
      {"tbody", kSp},
      {"thead", kSp},
      {"tfoot", kSp},
      {"tr", kSp},
      {"td", kSp | kSb},
      {"th", kSp | kSb},
      {"li", kSp | kCp},
      {"dd", kSp | kCp},
      {"dt", kSp | kCp},
      {"p", kSp | kCp | kItemSearchPasses},
      {"option", 0},
      {"optgroup", 0},
      {"h1", kSp | kCp},
      {"h2", kSp | kCp},
      {"h3", kSp | kCp},
      {"h4", kSp | kCp},
      {"h5", kSp | kCp},
      {"h6", kSp | kCp},
      // Names known only by their categories.
      {"html", kSp | kTb},
      {"template", kSp | kTb},
      {"applet", kSp | kSb},
      {"caption", kSp | kSb},
      {"marquee", kSp | kSb},
      {"object", kSp | kSb},
      {"button", kSp | kButtonScopeBoundary},
      {"address", kSp | kCp | kItemSearchPasses},
      {"div", kSp | kCp | kItemSearchPasses},
      {"article", kSp | kCp},
      {"aside", kSp | kCp},
      {"blockquote", kSp | kCp},
      {"center", kSp | kCp},
      {"details", kSp | kCp},
      {"dialog", kCp},
      {"dir", kSp | kCp},
      {"dl", kSp | kCp},
      {"fieldset", kSp | kCp},
      {"figcaption", kSp | kCp},
      {"figure", kSp | kCp},
      {"footer", kSp | kCp},
      {"form", kSp | kCp},
      {"header", kSp | kCp},
      {"hgroup", kSp | kCp},
      {"listing", kSp | kCp},
      {"main", kSp | kCp},
      {"menu", kSp | kCp},
      {"nav", kSp | kCp},
      {"ol", kSp | kCp},
      {"plaintext", kSp | kCp},
      {"pre", kSp | kCp},
      {"search", kSp | kCp},
      {"section", kSp | kCp},
      {"summary", kSp | kCp},
      {"ul", kSp | kCp},
      {"xmp", kSp | kCp},
      {"basefont", kSp},
      {"bgsound", kSp},
      {"body", kSp},
      {"colgroup", kSp},
      {"frame", kSp},
      {"frameset", kSp},
      {"head", kSp},
      {"iframe", kSp},
      {"keygen", kSp},
      {"noembed", kSp},
      {"noframes", kSp},
      {"noscript", kSp},
      {"select", kSp},
  });
}();

static_assert(kKnownNames[kKnownNameEnd - 1 - kFirstElementName].name == "h6");

/// The categories of the element name with id `id`; none for names without a fixed id.
constexpr std::uint8_t categories_of(std::uint32_t id) noexcept {
  const std::uint32_t entry = id - kFirstElementName;  // wraps for the non-element kinds
  return entry < kKnownNames.size() ? kKnownNames[entry].categories : 0;
}

}  // namespace fxcore::html
