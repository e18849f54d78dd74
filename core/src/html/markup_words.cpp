#include "html/markup_words.hpp"

#include <stdexcept>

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
    const auto first = static_cast<unsigned char>(word.front());
    starting_with_[first] |= std::uint32_t{1} << i;
    starting_with_[first - ('a' - 'A')] |= std::uint32_t{1} << i;
  }
}

std::uint32_t MarkupWords::in_piece(std::string_view piece) const noexcept {
  std::uint32_t found = 0;
  for (std::size_t pos = 0; pos < piece.size(); ++pos) {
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

std::uint32_t MarkupWords::in_node(const Tree& tree, std::uint32_t index) const noexcept {
  const Node& node = tree.nodes[index];
  if (!node.is_element())
    return in_piece(node.chars());
  std::uint32_t found = in_piece(tree.names.name(node.name));
  for (std::uint32_t a = 0; a < node.element.attribute_count; ++a) {
    const Attribute& attribute = tree.attributes[node.element.first_attribute + a];
    found |= in_piece(attribute.name()) | in_piece(attribute.value());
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
    found[open.back()] |= in_node(tree, i);
    ++i;
  }
}

}  // namespace fxcore::html
