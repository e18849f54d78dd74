/*
 * Joins the trimmed texts of whole subtrees into one string and records, per node, the offset
 * where its text begins. The text of an element is then the stretch between the offset at its
 * index and the offset at its `end`. The two lists are borrowed from a per-thread spare when
 * gathering starts and offered back on destruction.
 */
#include "html/element_texts.hpp"

#include <algorithm>
#include <stdexcept>

#include "html/storage.hpp"
#include "whitespace.hpp"

namespace fxcore::html {

namespace {
// Lists that grew past this are freed rather than kept for the next use.
constexpr std::size_t kLargestKeptBytes = std::size_t{64} << 20;
}  // namespace

ElementTexts::Lists& ElementTexts::spare_lists() noexcept {
  thread_local Lists lists;
  return lists;
}

ElementTexts::ElementTexts(Element root) {
  if (!root)
    throw std::invalid_argument("ElementTexts: the root is null");
  gather(std::span<const Element>(&root, 1));
}

ElementTexts::ElementTexts(std::span<const Element> elements) {
  gather(elements);
}

ElementTexts::~ElementTexts() {
  Lists& spare = spare_lists();
  // Only lists larger than the spare ones replace them, so the spare grows to suit the biggest
  // recent use within the limit. A moved-from object normally has little to offer and returns
  // here.
  const std::size_t bytes = text_.capacity() + starts_.capacity() * sizeof(std::uint32_t);
  if (bytes > kLargestKeptBytes ||
      bytes <= spare.text.capacity() + spare.starts.capacity() * sizeof(std::uint32_t))
    return;
  text_.clear();
  starts_.clear();
  spare.text.swap(text_);
  spare.starts.swap(starts_);
}

void ElementTexts::gather(std::span<const Element> elements) {
  Lists& spare = spare_lists();
  // Swapping leaves the spare empty, so a second object on this thread never shares these lists.
  text_.swap(spare.text);
  starts_.swap(spare.starts);
  text_.clear();
  starts_.clear();
  if (elements.empty())
    return;
  const Node* nodes = elements.front().document_->tree().nodes.data();
  begin_ = elements.front().index_;
  std::uint32_t end = begin_;
  // The last element may be nested in an earlier one and end before it, hence the maximum.
  for (const Element& element : elements)
    end = std::max(end, nodes[element.index_].end);
  // The extra entry holds the final offset, for elements that end at `end`.
  starts_.resize(std::size_t{end} - begin_ + 1);
  std::uint32_t i = begin_;
  for (const Element& element : elements) {
    if (element.index_ < i)
      continue;  // below one already gathered
    // Text sizes stay below 4 GB: a document's input does.
    std::fill(starts_.begin() + (i - begin_), starts_.begin() + (element.index_ - begin_),
              static_cast<std::uint32_t>(text_.size()));
    // The gap filled above matters: with subtrees over nodes 5 to 8 and 12 to 14, the first one's
    // text ends at the offset of node 9, which lies in the gap.
    for (i = element.index_; i < nodes[element.index_].end; ++i) {
      starts_[i - begin_] = static_cast<std::uint32_t>(text_.size());
      if (nodes[i].name == kTextNode || nodes[i].name == kRawTextNode)
        text_.append(fxcore::trim(nodes[i].chars()));
    }
  }
  starts_[end - begin_] = static_cast<std::uint32_t>(text_.size());
}

std::string_view ElementTexts::of(Element element) const noexcept {
  if (!element || starts_.empty())
    return {};
  // The subtraction relies on the element lying within the gathered range; this is not checked.
  const std::uint32_t first = element.index_ - begin_;
  const std::uint32_t last = element.document_->tree().nodes[element.index_].end - begin_;
  return std::string_view(text_).substr(starts_[first], starts_[last] - starts_[first]);
}

}  // namespace fxcore::html
