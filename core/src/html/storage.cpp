#include "html/storage.hpp"

#include <algorithm>
#include <cstring>

#include "html/utf8.hpp"

namespace fxcore::html {

namespace {

constexpr std::size_t kArenaBlock = 64 * 1024;

// What is expected to be used, from the markup in a few windows spread over the page.
struct MarkupEstimate {
  std::size_t nodes = 0;
  std::size_t attributes = 0;
};

MarkupEstimate estimate_markup(std::string_view text) noexcept {
  constexpr std::size_t kWindows = 16;
  constexpr std::size_t kWindow = 4096;
  std::size_t tags = 0;      // "<"
  std::size_t end_tags = 0;  // "</", which adds no node
  std::size_t adjacent = 0;  // "><", with no text between the two
  std::size_t equals = 0;    // "=", about one per attribute
  auto count = [&](std::string_view window) {
    char previous = '\0';
    for (const char c : window) {
      tags += c == '<' ? 1 : 0;
      end_tags += previous == '<' && c == '/' ? 1 : 0;
      adjacent += previous == '>' && c == '<' ? 1 : 0;
      equals += c == '=' ? 1 : 0;
      previous = c;
    }
  };
  std::size_t sampled = text.size();
  if (text.size() <= kWindows * kWindow) {
    count(text);
  } else {
    sampled = kWindows * kWindow;
    const std::size_t step = (text.size() - kWindow) / (kWindows - 1);
    for (std::size_t w = 0; w < kWindows; ++w)
      count(text.substr(w * step, kWindow));
  }
  // Every "<" but an end tag's opens a node, and a text lies before every "<" that does not
  // follow a ">" at once; a margin of one eighth covers the sampling's error.
  const double scale =
      sampled == 0 ? 0.0 : static_cast<double>(text.size()) / static_cast<double>(sampled) * 1.125;
  const std::size_t nodes = (tags - end_tags) + (tags - adjacent);
  return {static_cast<std::size_t>(static_cast<double>(nodes) * scale) + 64,
          static_cast<std::size_t>(static_cast<double>(equals) * scale) + 64};
}

constexpr std::size_t round_up(std::size_t value, std::size_t step) noexcept {
  return (value + step - 1) / step * step;
}

std::uint32_t hash_name(std::string_view name) noexcept {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

}  // namespace

std::string_view Arena::store(std::string_view text) {
  if (text.empty())
    return {};
  if (text.size() > left_) {
    // Big pieces get a block of their own so the current block's room is not wasted.
    if (text.size() > kArenaBlock / 4) {
      big_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      allocated_ += text.size();
      std::memcpy(big_.back().get(), text.data(), text.size());
      return {big_.back().get(), text.size()};
    }
    if (blocks_used_ == blocks_.size()) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kArenaBlock));
      allocated_ += kArenaBlock;
    }
    free_ = blocks_[blocks_used_++].get();
    left_ = kArenaBlock;
  }
  std::memcpy(free_, text.data(), text.size());
  const std::string_view stored(free_, text.size());
  free_ += text.size();
  left_ -= text.size();
  return stored;
}

void Arena::reset() noexcept {
  big_.clear();
  allocated_ = blocks_.size() * kArenaBlock;
  blocks_used_ = 0;
  free_ = nullptr;
  left_ = 0;
}

NameTable::NameTable() : slots_(64, 0) {
  // The non-element kinds take the first ids but are never found by name.
  names_.assign(kFirstElementName, std::string_view());
  hashes_.assign(kFirstElementName, 0);
  known_ = kFirstElementName + kKnownNames.size();
  Arena unused;
  for (const KnownNameEntry& known : kKnownNames)
    intern(known.name, unused);
}

NameTable::NameTable(std::span<const std::string_view> known) : slots_(64, 0) {
  names_.assign(kFirstElementName, std::string_view());
  hashes_.assign(kFirstElementName, 0);
  known_ = kFirstElementName + known.size();
  Arena unused;
  for (const std::string_view name : known)
    intern(name, unused);
}

std::uint32_t NameTable::intern(std::string_view lower_case_name, Arena& arena) {
  const std::uint32_t hash = hash_name(lower_case_name);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != 0) {
    const std::uint32_t id = slots_[slot] - 1;
    if (hashes_[id] == hash && names_[id] == lower_case_name)
      return id;
    slot = (slot + 1) & mask;
  }
  const auto id = static_cast<std::uint32_t>(names_.size());
  // The known names are literals; every other name is copied.
  names_.push_back(id < known_ ? lower_case_name : arena.store(lower_case_name));
  hashes_.push_back(hash);
  slots_[slot] = id + 1;
  if (names_.size() * 2 > slots_.size())
    grow();
  return id;
}

void NameTable::reset() noexcept {
  const std::size_t known = known_;
  if (names_.size() == known)
    return;
  names_.resize(known);
  hashes_.resize(known);
  std::fill(slots_.begin(), slots_.end(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t id = kFirstElementName; id < known; ++id) {
    std::size_t slot = hashes_[id] & mask;
    while (slots_[slot] != 0)
      slot = (slot + 1) & mask;
    slots_[slot] = id + 1;
  }
}

std::optional<std::uint32_t> NameTable::find(std::string_view name) const noexcept {
  const std::uint32_t hash = hash_name(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t id = slots_[slot] - 1;
    if (hashes_[id] == hash && names_[id] == name)
      return id;
  }
  return std::nullopt;
}

void NameTable::grow() {
  std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t id = kFirstElementName; id < names_.size(); ++id) {
    std::size_t slot = hashes_[id] & mask;
    while (slots[slot] != 0)
      slot = (slot + 1) & mask;
    slots[slot] = id + 1;
  }
  slots_ = std::move(slots);
}

std::size_t NameTable::footprint() const noexcept {
  return names_.capacity() * sizeof(std::string_view) + hashes_.capacity() * sizeof(std::uint32_t) +
         slots_.capacity() * sizeof(std::uint32_t);
}

void Tree::copy_source(std::string_view html) {
  if (needs_utf8_repair(html)) {
    owned_source = sanitize_utf8(html);
    lay_out(owned_source, 0);
    source = owned_source;
    return;
  }
  owned_source.clear();
  char* const copy = lay_out(html, html.size());
  if (!html.empty())
    std::memcpy(copy, html.data(), html.size());
  source = std::string_view(copy, html.size());
}

void Tree::take_source(std::string&& html) {
  owned_source = std::move(html);
  sanitize_utf8_in_place(owned_source);
  lay_out(owned_source, 0);
  source = owned_source;
}

char* Tree::lay_out(std::string_view text, std::size_t copied) {
  // Room for what the page is expected to hold, and no more: on huge pages every touched 2 MB
  // counts whole, so room reserved "just in case" would cost memory. A page that holds more than
  // expected goes on growing on the heap.
  const MarkupEstimate expected = estimate_markup(text);
  const std::size_t nodes_at = round_up(copied, alignof(std::max_align_t) * 4);
  const std::size_t attributes_at = nodes_at + expected.nodes * sizeof(Node);
  const std::size_t bytes = attributes_at + expected.attributes * sizeof(Attribute);
  static_assert(sizeof(Node) % alignof(Attribute) == 0);
  if (memory.size() < bytes) {
    memory = PageMemory();  // the old mapping goes before the new one is made
    memory = PageMemory(bytes);
    // Fresh pages, all expected to be used: faulted in at once.
    memory.populate(0, bytes);
  }
  // Room left over from a larger page is used too.
  const std::size_t spare = (memory.size() - bytes) / (sizeof(Node) + sizeof(Attribute));
  const std::size_t node_room = expected.nodes + spare;
  char* const base = memory.data();
  nodes.place(reinterpret_cast<Node*>(base + nodes_at), node_room);
  attributes.place(reinterpret_cast<Attribute*>(base + nodes_at + node_room * sizeof(Node)),
                   (memory.size() - nodes_at - node_room * sizeof(Node)) / sizeof(Attribute));
  return base;
}

void Tree::reset() noexcept {
  source = {};
  owned_source.clear();
  arena.reset();
  names.reset();
  attribute_names.reset();
  nodes.clear();
  attributes.clear();
}

std::size_t Tree::footprint() const noexcept {
  return memory.size() + owned_source.capacity() + arena.capacity() + names.footprint() +
         attribute_names.footprint() + nodes.owned_bytes() + attributes.owned_bytes();
}

}  // namespace fxcore::html
