#pragma once

// The HTML tree shared by both clients.
//
// A lenient parser that keeps the elements as they stand in the text and adds none: no html,
// head or body is supplied, no table is restructured, nothing is moved. An element closes where
// HTML closes it: at its end tag (when it is open in that tag's scope), or where the standard's
// implied end tags close it (a row at the next row of its table, a cell at the next cell, an item
// at the next item, a paragraph at the next block; see open_elements.hpp). A table opens a new
// scope: its rows and cells close nothing outside it. Any input gives a tree; nothing here throws
// except std::bad_alloc (also thrown for inputs of 2 GiB or more).
//
// Input is read as UTF-8: ill-formed sequences and NUL characters become U+FFFD; line breaks are
// kept as written (CR LF is not folded to LF).
//
// Nodes are stored in document order in one flat vector, so the descendants of an element are
// the contiguous run of nodes after it: searching below an element is a linear scan of that run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxcore::html {

class Document;
class ElementTexts;
class MarkupSearch;
class MarkupWords;
class NamedDescendants;
class TableRows;
struct Tree;

/// Letter case of a markup search.
enum class Case { sensitive, ascii_insensitive };

/// A light handle on one element of a `Document` (a document pointer and an index).
/// A default-made handle is null; the handle is valid while its document lives.
class Element {
 public:
  Element() = default;

  /// Whether the handle refers to an element.
  explicit operator bool() const noexcept { return document_ != nullptr; }

  /// The tag name, folded to ASCII lower case.
  std::string_view name() const noexcept;

  /// The value of attribute `name` (lower case), or nullopt when the element lacks it. An
  /// attribute written without a value has the empty text. The first of duplicates wins.
  std::optional<std::string_view> attribute(std::string_view name) const noexcept;

  /// Whether the element's own class attribute, split at white space, holds `class_name` as a
  /// whole word.
  bool has_class(std::string_view class_name) const noexcept;

  /// The first element named `name` below this one, at any depth, in document order; null if none.
  Element find_first(std::string_view name) const noexcept;

  /// The first element named `name` below this one, at any depth, in document order, whose
  /// class attribute holds `class_name` as a whole word; null if none.
  Element find_first(std::string_view name, std::string_view class_name) const noexcept;

  /// Every element named `name` below this one, at any depth, in document order.
  std::vector<Element> find_all(std::string_view name) const;

  /// Every element named `name` below this one that lies inside fewer than `max_nesting` others
  /// of that name below this one, in document order: those nested deeper are left out, with all
  /// they hold.
  std::vector<Element> find_all(std::string_view name, std::size_t max_nesting) const;

  /// Stripped text: every text piece below the element, each trimmed of (Unicode) white space,
  /// empty pieces dropped, the rest joined with nothing in between. A comment ends a piece; an
  /// end tag that closes nothing does not. The content of script and style counts as text.
  std::string text() const;

  /// Raw text: all text below the element (script and style content included), unchanged,
  /// comments excluded.
  std::string raw_text() const;

  /// The element written back as HTML: start tag with its attributes in source order (class
  /// names joined by single blanks), its content, its end tag (none for void elements).
  /// Text escapes &, < and >; attribute values are double-quoted and escape & and ".
  std::string markup() const;

  /// Hands `markup()` to `sink` piece by piece, without building the whole text.
  void write_markup(const std::function<void(std::string_view)>& sink) const;

  /// Whether `markup()` contains `needle` (with `Case::ascii_insensitive`, `needle` must be lower
  /// case and the markup is compared as if folded to lower case). Streams the markup without
  /// building it; allocates nothing for needles of up to 256 bytes. To ask this of many elements
  /// of one subtree, use `MarkupSearch`.
  bool markup_contains(std::string_view needle, Case letter_case = Case::sensitive) const;

  friend bool operator==(const Element&, const Element&) = default;
  friend struct std::hash<Element>;

 private:
  friend class Document;
  friend class ElementTexts;
  friend class MarkupSearch;
  friend class MarkupWords;
  friend class NamedDescendants;
  friend class TableRows;
  Element(const Document* document, std::uint32_t index) noexcept
      : document_(document), index_(index) {}

  const Document* document_ = nullptr;
  std::uint32_t index_ = 0;
};

/// A parsed HTML document. Owns a copy of its input; elements and texts refer into it.
///
/// The memory of a document (its copy of the input, nodes, attributes and texts) is handed on to
/// the next document built on the same thread, unless it grew past 64 MiB: a long-running
/// program parsing page after page takes no fresh memory for them, and one huge page does not
/// pin its memory for ever.
class Document {
 public:
  /// Parses `html`. Never fails: the empty text gives an empty document.
  explicit Document(std::string_view html);

  /// Parses `html`, taking it over instead of copying it (a fetched page moves in whole).
  explicit Document(std::string&& html);

  /// Parses the NUL-terminated `html`.
  explicit Document(const char* html) : Document(std::string_view(html)) {}

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  /// The first element named `name` in the whole document; null if none.
  Element find_first(std::string_view name) const noexcept;

  /// Every element named `name` in the whole document, in document order.
  std::vector<Element> find_all(std::string_view name) const;

  /// The number of elements in the document.
  std::size_t element_count() const noexcept;

 private:
  friend class Element;
  friend class ElementTexts;
  friend class MarkupSearch;
  friend class MarkupWords;
  friend class NamedDescendants;
  friend class TableRows;
  const Tree& tree() const noexcept;
  struct Storage;
  // The storage of the last document destroyed on this thread, kept for the next one.
  static std::unique_ptr<Storage> take_storage();
  static void keep_storage(std::unique_ptr<Storage> storage) noexcept;
  static thread_local std::unique_ptr<Storage> spare_storage_;
  std::unique_ptr<Storage> storage_;
};

}  // namespace fxcore::html

/// Elements as keys of hash maps: results read from an element, kept for its next reading.
template <>
struct std::hash<fxcore::html::Element> {
  std::size_t operator()(const fxcore::html::Element& element) const noexcept {
    return std::hash<std::uint32_t>()(element.index_);
  }
};
