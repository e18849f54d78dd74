/*
 * Owns the parsed tree and answers searches and text queries on it. A constructor takes storage,
 * fills it with the source and has `build_tree` make the nodes; an element handle is then the
 * document's address and a node index. The nodes below an element run from its index plus one up
 * to its exclusive `end`, so the queries below it are loops over that range. On destruction or
 * assignment the storage goes to a one-slot spare per thread, from which the next constructor on
 * that thread draws.
 */
#include "html/document.hpp"

#include <new>

#include "html/markup.hpp"
#include "html/storage.hpp"
#include "html/stream_matcher.hpp"
#include "html/utf8.hpp"
#include "whitespace.hpp"

namespace fxcore::html {

// Deriving from `Tree` lets `tree()` return the storage itself, while the header needs only the
// two declared names.
struct Document::Storage : Tree {};

namespace {
constexpr std::size_t kLargestInput = std::size_t{1} << 31;
// Storage that grew past this is freed rather than kept for the next document.
constexpr std::size_t kLargestKeptFootprint = std::size_t{64} << 20;
}  // namespace

thread_local std::unique_ptr<Document::Storage> Document::spare_storage_;

std::unique_ptr<Document::Storage> Document::take_storage() {
  // Moving out leaves the slot null, so a second document alive on this thread gets storage of its
  // own.
  if (spare_storage_)
    return std::move(spare_storage_);
  return std::make_unique<Storage>();
}

void Document::keep_storage(std::unique_ptr<Storage> storage) noexcept {
  // The first storage kept stays; one that arrives while the slot is full, or is too large, is
  // freed when the parameter goes out of scope. The footprint is measured before the reset.
  if (!storage || spare_storage_ || storage->footprint() > kLargestKeptFootprint)
    return;
  storage->reset();
  spare_storage_ = std::move(storage);
}

namespace {

bool is_text(const Node& node) noexcept {
  return node.name == kTextNode || node.name == kRawTextNode;
}

// Elements named `name` in nodes [begin, end), at most `limit` of them, handed to `found`.
template <typename Found>
void scan_elements(const Tree& tree, std::uint32_t begin, std::uint32_t end, std::string_view name,
                   Found&& found) {
  // The name is resolved to its id once, so the loop compares integers; a name the tree does not
  // know ends the search before any node is visited. `found` returns false to stop the scan.
  const std::optional<std::uint32_t> id = tree.names.find(name);
  if (!id)
    return;
  const Node* nodes = tree.nodes.data();
  for (std::uint32_t i = begin; i < end; ++i) {
    if (nodes[i].name == *id && !found(i))
      return;
  }
}

}  // namespace

// ---- Document ---------------------------------------------------------------------------

Document::Document(std::string_view html) {
  // Sizes and indices inside the tree are 32-bit; decoding may lengthen a text a little.
  if (html.size() >= kLargestInput)
    throw std::bad_alloc();
  storage_ = take_storage();
  storage_->copy_source(html);
  build_tree(*storage_);
}

Document::Document(std::string&& html) {
  // Checked before anything is moved, so a rejected text stays with the caller and the spare
  // storage stays in its slot.
  if (html.size() >= kLargestInput)
    throw std::bad_alloc();
  storage_ = take_storage();
  storage_->take_source(std::move(html));
  build_tree(*storage_);
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&& other) noexcept {
  // The old tree is offered to the spare slot before it is replaced. Handles store the address of
  // their `Document`, not of its storage, so after a move they must be taken anew from the
  // receiving object.
  keep_storage(std::move(storage_));
  storage_ = std::move(other.storage_);
  return *this;
}
Document::~Document() {
  // A moved-from document holds null here, which `keep_storage` ignores.
  keep_storage(std::move(storage_));
}

const Tree& Document::tree() const noexcept {
  return *storage_;
}

Element Document::find_first(std::string_view name) const noexcept {
  Element first;
  const auto end = static_cast<std::uint32_t>(storage_->nodes.size());
  scan_elements(*storage_, 0, end, name, [&](std::uint32_t i) {
    first = Element(this, i);
    return false;
  });
  return first;
}

std::vector<Element> Document::find_all(std::string_view name) const {
  std::vector<Element> all;
  const auto end = static_cast<std::uint32_t>(storage_->nodes.size());
  scan_elements(*storage_, 0, end, name, [&](std::uint32_t i) {
    all.push_back(Element(this, i));
    return true;
  });
  return all;
}

std::size_t Document::element_count() const noexcept {
  std::size_t count = 0;
  for (const Node& node : storage_->nodes)
    count += node.is_element() ? 1 : 0;
  return count;
}

// ---- Element ----------------------------------------------------------------------------

std::string_view Element::name() const noexcept {
  const Tree& tree = *document_->storage_;
  return tree.names.name(tree.nodes[index_].name);
}

std::optional<std::string_view> Element::attribute(std::string_view name) const noexcept {
  const Tree& tree = *document_->storage_;
  // The class attribute has a fixed id and needs no lookup.
  const std::optional<std::uint32_t> id =
      name == "class" ? kClassAttribute : tree.attribute_names.find(name);
  if (!id)
    return std::nullopt;  // no element has it
  const Node& node = tree.nodes[index_];
  for (std::uint32_t i = 0; i < node.element.attribute_count; ++i) {
    const Attribute& attribute = tree.attributes[node.element.first_attribute + i];
    if (attribute.name == *id)
      return attribute.value();
  }
  return std::nullopt;
}

bool Element::has_class(std::string_view class_name) const noexcept {
  const std::optional<std::string_view> value = attribute("class");
  // The callback returns false at the matching word, and the negation turns that early stop into a
  // hit.
  return value && !fxcore::for_each_word(
                      *value, [class_name](std::string_view word) { return word != class_name; });
}

Element Element::find_first(std::string_view name) const noexcept {
  const Tree& tree = *document_->storage_;
  Element first;
  // Starting at `index_ + 1` leaves the element itself out; with nothing below it, the range is
  // empty.
  scan_elements(tree, index_ + 1, tree.nodes[index_].end, name, [&](std::uint32_t i) {
    first = Element(document_, i);
    return false;
  });
  return first;
}

Element Element::find_first(std::string_view name, std::string_view class_name) const noexcept {
  const Tree& tree = *document_->storage_;
  Element first;
  scan_elements(tree, index_ + 1, tree.nodes[index_].end, name, [&](std::uint32_t i) {
    const Element candidate(document_, i);
    if (!candidate.has_class(class_name))
      return true;
    // Reached only when both name and class match; a candidate of the right name but wrong class
    // lets the scan go on.
    first = candidate;
    return false;
  });
  return first;
}

std::vector<Element> Element::find_all(std::string_view name) const {
  const Tree& tree = *document_->storage_;
  std::vector<Element> all;
  scan_elements(tree, index_ + 1, tree.nodes[index_].end, name, [&](std::uint32_t i) {
    all.push_back(Element(document_, i));
    return true;
  });
  return all;
}

std::vector<Element> Element::find_all(std::string_view name, std::size_t max_nesting) const {
  const Tree& tree = *document_->storage_;
  std::vector<Element> all;
  const std::optional<std::uint32_t> id = tree.names.find(name);
  if (!id || max_nesting == 0)
    return all;
  std::vector<std::uint32_t> open_ends;  // where the open ones found end, innermost last
  for (std::uint32_t i = index_ + 1; i < tree.nodes[index_].end; ++i) {
    if (tree.nodes[i].name != *id)
      continue;
    // `end` is exclusive, so an element whose end equals `i` is already closed. What remains are
    // the found elements around node `i`, and their number is its nesting depth.
    while (!open_ends.empty() && open_ends.back() <= i)
      open_ends.pop_back();
    if (open_ends.size() == max_nesting) {
      // Skips the whole subtree; the minus one makes up for the loop's `++i`. With `max_nesting`
      // 1, a match over nodes 5 to 19 and another over 8 to 11, node 8 is too deep: `i` becomes 11
      // and the scan resumes at 12.
      i = tree.nodes[i].end - 1;
      continue;
    }
    open_ends.push_back(tree.nodes[i].end);
    all.push_back(Element(document_, i));
  }
  return all;
}

std::string Element::text() const {
  const Tree& tree = *document_->storage_;
  std::string text;
  for (std::uint32_t i = index_ + 1; i < tree.nodes[index_].end; ++i) {
    // Pieces are trimmed one by one and joined without a blank, so "a " followed by " b" gives
    // "ab".
    if (is_text(tree.nodes[i]))
      text.append(fxcore::trim(tree.nodes[i].chars()));
  }
  return text;
}

std::string Element::raw_text() const {
  const Tree& tree = *document_->storage_;
  std::string text;
  for (std::uint32_t i = index_ + 1; i < tree.nodes[index_].end; ++i) {
    if (is_text(tree.nodes[i]))
      text.append(tree.nodes[i].chars());
  }
  return text;
}

std::string Element::markup() const {
  std::string markup;
  // The `html::` is needed: the member of the same name would otherwise hide the free function.
  // Returning true asks for the next piece.
  html::write_markup(*document_->storage_, index_, [&](std::string_view piece) {
    markup.append(piece);
    return true;
  });
  return markup;
}

void Element::write_markup(const std::function<void(std::string_view)>& sink) const {
  html::write_markup(*document_->storage_, index_, [&](std::string_view piece) {
    sink(piece);
    return true;
  });
}

bool Element::markup_contains(std::string_view needle, Case letter_case) const {
  if (needle.empty())
    return true;
  // The matcher works in the table's entries, so the table is declared first and outlives it.
  MatcherTable table(needle.size());
  StreamMatcher matcher(needle, letter_case, table.entries());
  bool found = false;
  html::write_markup(*document_->storage_, index_, [&](std::string_view piece) {
    // One matcher is fed all the pieces in turn, so a needle may span several; returning false
    // once it is found ends the writing early.
    found = matcher.feed(piece);
    return !found;
  });
  return found;
}

}  // namespace fxcore::html
