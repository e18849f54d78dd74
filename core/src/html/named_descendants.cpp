/*
 * Collects the node indices of elements with one name in a single forward walk, then answers each
 * query by binary search in that list. This relies on two orders: the walks append indices in
 * ascending order, and a subtree is the contiguous run from an element's index up to its `end`.
 */
#include "html/named_descendants.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "html/storage.hpp"

namespace fxcore::html {

NamedDescendants::NamedDescendants(Element root, std::string_view name)
    : document_(root.document_), root_(root) {
  if (!root)
    throw std::invalid_argument("NamedDescendants: the root is null");
  const Tree& tree = root.document_->tree();
  const std::optional<std::uint32_t> id = tree.names.find(name);
  if (!id)
    return;
  for (std::uint32_t i = root.index_ + 1; i < tree.nodes[root.index_].end; ++i) {
    if (tree.nodes[i].name == *id)
      indices_.push_back(i);
  }
}

NamedDescendants::NamedDescendants(const Document& document, std::string_view name,
                                   const std::function<bool(const Element&)>& keep)
    : document_(&document) {
  const Tree& tree = document.tree();
  const std::optional<std::uint32_t> id = tree.names.find(name);
  if (!id)
    return;
  // `root_` stays null here, so `first_below` accepts every element of the document.
  for (std::uint32_t i = 0; i < tree.nodes.size(); ++i) {
    if (tree.nodes[i].name == *id && keep(Element(&document, i)))
      indices_.push_back(i);
  }
}

Element NamedDescendants::first_below(Element element) const {
  const Tree& tree = document_->tree();
  if (element.document_ != document_ ||
      (root_ &&
       (element.index_ < root_.index_ || element.index_ >= tree.nodes[root_.index_].end))) {
    throw std::invalid_argument("NamedDescendants: the element is not below the root");
  }
  // Strictly greater, so an element is never its own answer. With indices 5, 9, 14 and an element
  // at 9 ending at 12, this finds 14, which lies outside, and the result is null.
  const auto next = std::upper_bound(indices_.begin(), indices_.end(), element.index_);
  if (next == indices_.end() || *next >= tree.nodes[element.index_].end)
    return {};
  return Element(document_, *next);
}

}  // namespace fxcore::html
