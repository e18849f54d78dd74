#include "html/storage.hpp"

#include <algorithm>
#include <cstring>

namespace fxcore::html {

namespace {

constexpr std::size_t kArenaBlock = 64 * 1024;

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
  Arena unused;
  for (const KnownNameEntry& known : kKnownNames)
    intern(known.name, unused);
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
  names_.push_back(id < kFirstElementName + kKnownNames.size() ? lower_case_name
                                                               : arena.store(lower_case_name));
  hashes_.push_back(hash);
  slots_[slot] = id + 1;
  if (names_.size() * 2 > slots_.size())
    grow();
  return id;
}

void NameTable::reset() noexcept {
  const std::size_t known = kFirstElementName + kKnownNames.size();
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

void Tree::reset() noexcept {
  source.clear();
  arena.reset();
  names.reset();
  nodes.clear();
  attributes.clear();
}

std::size_t Tree::footprint() const noexcept {
  return source.capacity() + arena.capacity() + names.footprint() +
         nodes.capacity() * sizeof(Node) + attributes.capacity() * sizeof(Attribute);
}

}  // namespace fxcore::html
