#pragma once

// The inside of a Document: flat node and attribute arrays over an owned copy of the input, all
// three in one mapping sized from an estimate of the page's markup.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "html/flat_array.hpp"
#include "html/known_names.hpp"
#include "html/page_memory.hpp"

namespace fxcore::html {

/// Node kinds that are not elements. They take the first name ids; every id from
/// `kFirstElementName` on names an element.
enum NodeKind : std::uint32_t {
  kTextNode = 0,     // character data (escaped when written back)
  kRawTextNode = 1,  // the content of script and style (written back unescaped)
  kCommentNode = 2,  // comments, processing instructions, CDATA sections and other bogus comments
  kDoctypeNode = 3,  // <!DOCTYPE ...>
};
static_assert(kDoctypeNode + 1 == kFirstElementName);

/// The parent of a node at the top level.
inline constexpr std::uint32_t kNoParent = 0xFFFFFFFF;

/// The characters of a node that is not an element.
struct LeafData {
  const char* data;
  std::uint32_t size;
};

/// Where an element sits and which attributes are its own.
struct ElementData {
  std::uint32_t parent;  // the enclosing element, or kNoParent
  std::uint32_t first_attribute;
  std::uint32_t attribute_count;
};

/// One node in document order (24 bytes). The nodes of its subtree are those in [own index, end).
struct Node {
  std::uint32_t end = 0;
  std::uint32_t name = kTextNode;  // a NodeKind, or an element's interned name id
  union {
    LeafData leaf;  // every kind but elements
    ElementData element;
  };

  bool is_element() const noexcept { return name >= kFirstElementName; }
  /// The characters of a node that is not an element.
  std::string_view chars() const noexcept { return {leaf.data, leaf.size}; }
};

static_assert(sizeof(Node) <= 24);

/// Attribute names every tree knows from the start, with these ids (the first element-name id
/// on; the ids below it are unused in the attribute names).
inline constexpr std::array<std::string_view, 8> kKnownAttributeNames = {
    "class", "id", "href", "title", "type", "name", "style", "rel"};
inline constexpr std::uint32_t kClassAttribute = kFirstElementName;

/// One attribute of an element (16 bytes); a missing value is the empty text.
struct Attribute {
  const char* value_data;
  std::uint32_t name;  // the id of its lower-case name in the tree's attribute names
  std::uint32_t value_size;

  std::string_view value() const noexcept { return {value_data, value_size}; }
};

static_assert(sizeof(Attribute) <= 16);

/// Append-only character storage whose blocks never move, so views into it stay valid.
class Arena {
 public:
  /// A stable copy of `text`.
  std::string_view store(std::string_view text);
  /// Bytes held in blocks.
  std::size_t capacity() const noexcept { return allocated_; }
  /// Forgets every stored text, keeping the blocks of the usual size for the next texts.
  void reset() noexcept;

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;  // of the usual size, the current one last
  std::vector<std::unique_ptr<char[]>> big_;     // one text each
  std::size_t blocks_used_ = 0;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t allocated_ = 0;
};

/// Element (or attribute) names, each stored once in lower case and known by a small id.
class NameTable {
 public:
  /// The element names, the known ones (`kKnownNames`) first.
  NameTable();
  /// Names with `known` first, from id `kFirstElementName` on; the texts must outlive the table.
  explicit NameTable(std::span<const std::string_view> known);
  /// The id of `lower_case_name`, adding it (copied into `arena`) when it is new.
  std::uint32_t intern(std::string_view lower_case_name, Arena& arena);
  /// The id of `name`, if an element of that name was ever seen.
  std::optional<std::uint32_t> find(std::string_view name) const noexcept;
  /// The name with id `id`.
  std::string_view name(std::uint32_t id) const noexcept { return names_[id]; }
  /// The number of ids given out (the non-element kinds included).
  std::size_t size() const noexcept { return names_.size(); }
  /// Bytes held by the table's vectors.
  std::size_t footprint() const noexcept;
  /// Forgets every name but the known ones, keeping the vectors' room.
  void reset() noexcept;

 private:
  void grow();
  std::size_t known_ = kFirstElementName;  // ids below this are fixed (and their names literals)
  std::vector<std::string_view> names_;
  std::vector<std::uint32_t> hashes_;
  std::vector<std::uint32_t> slots_;  // id + 1, or 0 for an empty slot
};

/// Everything a parsed document holds.
struct Tree {
  std::string_view source;   // the input after UTF-8 repair: in `memory` or in `owned_source`
  std::string owned_source;  // an input moved in whole, or one that needed repair
  PageMemory memory;         // the copied input, then the room of the nodes and attributes
  Arena arena;               // decoded texts and lower-cased names
  NameTable names;
  NameTable attribute_names{kKnownAttributeNames};
  FlatArray<Node> nodes;
  FlatArray<Attribute> attributes;

  /// Takes a copy of `html` (repaired as `sanitize_utf8` does) as the input, and lays out the
  /// room for its nodes and attributes.
  void copy_source(std::string_view html);
  /// Takes `html` itself as the input (repaired in place where needed), and lays out the room
  /// for its nodes and attributes.
  void take_source(std::string&& html);

  /// Bytes allocated for the document besides the object itself.
  std::size_t footprint() const noexcept;
  /// Empties the tree for another document, keeping its mapping and arena.
  void reset() noexcept;

 private:
  // Places the input's copy (`copied` bytes, none when the input is held elsewhere) and the
  // nodes and attributes of `text` in `memory`, mapping more only when it is too small.
  char* lay_out(std::string_view text, std::size_t copied);
};

/// Parses `tree.source` into `tree.nodes` and `tree.attributes`.
void build_tree(Tree& tree);

}  // namespace fxcore::html
