#include "html/markup_words.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ascii.hpp"
#include "html/storage.hpp"

namespace fxcore::html {

namespace {

bool holds_rest_at(std::string_view text, std::size_t pos, std::string_view word) noexcept {
  if (text.size() - pos < word.size())
    return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (ascii::to_lower(text[pos + i]) != word[i])
      return false;
  }
  return true;
}

}  // namespace

// The words of pieces already read in this walk, by content. Pages repeat the same class values,
// attribute names and white space thousands of times, so most pieces are looked up instead of
// read byte by byte. Direct-mapped: a lookup costs at most one comparison, whatever the page.
class MarkupWords::PieceCache {
 public:
  /// Shorter pieces are quicker to read than to look up.
  static constexpr std::size_t kMinSize = 4;
  /// Pieces up to this size are known by one 64-bit key that holds all of their bytes.
  static constexpr std::size_t kShortSize = 8;

  /// A piece read before and its words; empty while `size` is 0.
  struct Slot {
    std::uint64_t key = 0;       // short pieces: their bytes
    const char* data = nullptr;  // longer pieces: where they lie
    std::uint32_t size = 0;
    std::uint32_t words = 0;
  };

  /// The slot for `piece`, at least kMinSize bytes long, and whether it holds `piece`.
  [[nodiscard]] std::pair<Slot&, bool> find(std::string_view piece) noexcept {
    const std::size_t n = piece.size();
    if (n <= kShortSize) {
      // The first four bytes and the last four: all of them, given the size.
      std::uint32_t head = 0;
      std::uint32_t tail = 0;
      std::memcpy(&head, piece.data(), 4);
      std::memcpy(&tail, piece.data() + n - 4, 4);
      const std::uint64_t key = (std::uint64_t{tail} << 32) | head;
      Slot& slot = slots_[spread(key ^ n)];
      const bool held = slot.size == n && slot.key == key;
      slot.key = key;
      return {slot, held};
    }
    // Both ends and the middle: enough to spread the pieces of a page, and constant time.
    std::uint64_t head = 0;
    std::uint64_t middle = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, piece.data(), 8);
    std::memcpy(&middle, piece.data() + n / 2 - 4, 8);
    std::memcpy(&tail, piece.data() + n - 8, 8);
    Slot& slot = slots_[spread((head * 0x9E3779B97F4A7C15u) ^ (middle * 0xC2B2AE3D27D4EB4Fu) ^
                               (tail * 0x165667B19E3779F9u) ^ n)];
    const bool held = slot.size == n && slot.data != nullptr &&
                      (slot.data == piece.data() || std::memcmp(slot.data, piece.data(), n) == 0);
    slot.data = piece.data();
    return {slot, held};
  }

 private:
  static constexpr unsigned kSlotBits = 10;

  static std::size_t spread(std::uint64_t hash) noexcept {
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93u;
    return static_cast<std::size_t>(hash >> (64 - kSlotBits));
  }

  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};

MarkupWords::MarkupWords(std::span<const std::string_view> words)
    : words_(words.begin(), words.end()) {
  if (words_.size() > 32)
    throw std::invalid_argument("MarkupWords: more than 32 words");
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string_view word = words_[i];
    if (word.empty())
      throw std::invalid_argument("MarkupWords: an empty word");
    for (const char c : word) {
      if (c < 'a' || c > 'z')
        throw std::invalid_argument("MarkupWords: a word holds other than lower-case letters");
    }
    shortest_ = std::min(shortest_, word.size());
    const auto first = static_cast<unsigned char>(word.front());
    starting_with_[first] |= std::uint32_t{1} << i;
    starting_with_[first - ('a' - 'A')] |= std::uint32_t{1} << i;
  }
}

std::uint32_t MarkupWords::in_piece(std::string_view piece) const noexcept {
  // No word starts within the last shortest_ - 1 bytes, and most pieces are shorter than any word.
  if (piece.size() < shortest_)
    return 0;
  std::uint32_t found = 0;
  for (std::size_t pos = 0; pos <= piece.size() - shortest_; ++pos) {
    std::uint32_t candidates = starting_with_[static_cast<unsigned char>(piece[pos])];
    while (candidates != 0) {
      const int i = __builtin_ctz(candidates);
      candidates &= candidates - 1;
      if (holds_rest_at(piece, pos, words_[static_cast<std::size_t>(i)]))
        found |= std::uint32_t{1} << i;
    }
  }
  return found;
}

std::uint32_t MarkupWords::in_piece(std::string_view piece, PieceCache& cache) const noexcept {
  if (piece.size() < shortest_)
    return 0;
  if (piece.size() < PieceCache::kMinSize)
    return in_piece(piece);
  auto [slot, held] = cache.find(piece);
  if (held)
    return slot.words;
  slot.words = in_piece(piece);
  // Every piece of a tree is shorter than 4 GB.
  slot.size = static_cast<std::uint32_t>(piece.size());
  return slot.words;
}

std::uint32_t MarkupWords::in_node(const Tree& tree, std::uint32_t index,
                                   PieceCache& cache) const noexcept {
  const Node& node = tree.nodes[index];
  if (!node.is_element())
    return in_piece(node.chars(), cache);
  std::uint32_t found = in_piece(tree.names.name(node.name), cache);
  for (std::uint32_t a = 0; a < node.element.attribute_count; ++a) {
    const Attribute& attribute = tree.attributes[node.element.first_attribute + a];
    found |= in_piece(tree.attribute_names.name(attribute.name), cache) |
             in_piece(attribute.value(), cache);
  }
  return found;
}

std::uint32_t MarkupWords::in(Element element) const {
  std::vector<std::uint32_t> found;
  in_each(std::span<const Element>(&element, 1), found);
  return found.front();
}

void MarkupWords::in_each(std::span<const Element> elements,
                          std::vector<std::uint32_t>& found) const {
  found.assign(elements.size(), 0);
  if (elements.empty())
    return;
  const Tree& tree = elements.front().document_->tree();
  // The elements whose subtree the walk is in, innermost last; each one's words are added to the
  // element around it when it ends.
  std::vector<std::size_t> open;
  PieceCache cache;
  std::size_t next = 0;
  std::uint32_t i = elements.front().index_;
  while (true) {
    while (!open.empty() && tree.nodes[elements[open.back()].index_].end <= i) {
      const std::size_t ended = open.back();
      open.pop_back();
      if (!open.empty())
        found[open.back()] |= found[ended];
    }
    if (open.empty()) {
      if (next == elements.size())
        return;
      i = elements[next].index_;  // skip what lies outside every element
    }
    while (next < elements.size() && elements[next].index_ == i)
      open.push_back(next++);
    found[open.back()] |= in_node(tree, i, cache);
    ++i;
  }
}

}  // namespace fxcore::html
