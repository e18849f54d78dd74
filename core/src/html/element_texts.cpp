#include "html/element_texts.hpp"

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
  gather(*root.document_, root.index_, root.document_->tree().nodes[root.index_].end);
}

ElementTexts::ElementTexts(const Document& document) {
  gather(document, 0, static_cast<std::uint32_t>(document.tree().nodes.size()));
}

ElementTexts::~ElementTexts() {
  Lists& spare = spare_lists();
  const std::size_t bytes = text_.capacity() + starts_.capacity() * sizeof(std::uint32_t);
  if (bytes > kLargestKeptBytes ||
      bytes <= spare.text.capacity() + spare.starts.capacity() * sizeof(std::uint32_t))
    return;
  text_.clear();
  starts_.clear();
  spare.text.swap(text_);
  spare.starts.swap(starts_);
}

void ElementTexts::gather(const Document& document, std::uint32_t begin, std::uint32_t end) {
  Lists& spare = spare_lists();
  text_.swap(spare.text);
  starts_.swap(spare.starts);
  text_.clear();
  starts_.clear();
  begin_ = begin;
  const Node* nodes = document.tree().nodes.data();
  starts_.resize(std::size_t{end} - begin + 1);
  for (std::uint32_t i = begin; i < end; ++i) {
    // Text sizes stay below 4 GB: a document's input does.
    starts_[i - begin] = static_cast<std::uint32_t>(text_.size());
    if (nodes[i].name == kTextNode || nodes[i].name == kRawTextNode)
      text_.append(fxcore::trim(nodes[i].chars()));
  }
  starts_[end - begin] = static_cast<std::uint32_t>(text_.size());
}

std::string_view ElementTexts::of(Element element) const noexcept {
  if (!element)
    return {};
  const std::uint32_t first = element.index_ - begin_;
  const std::uint32_t last = element.document_->tree().nodes[element.index_].end - begin_;
  return std::string_view(text_).substr(starts_[first], starts_[last] - starts_[first]);
}

}  // namespace fxcore::html
