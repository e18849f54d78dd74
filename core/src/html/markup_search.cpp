#include "html/markup_search.hpp"

#include <cstdint>
#include <stdexcept>

#include "html/markup.hpp"
#include "html/storage.hpp"
#include "html/stream_matcher.hpp"

namespace fxcore::html {
namespace {

// Follows the root's markup as it is written: counts its bytes, notes where each occurrence of
// the needle ends, and settles each element when its markup ends.
class Survey {
 public:
  Survey(StreamMatcher& matcher, std::size_t needle_size, std::uint32_t root,
         std::vector<bool>& contains)
      : matcher_(matcher), needle_size_(needle_size), root_(root), contains_(contains) {}

  bool operator()(std::string_view piece) {
    for (const char c : piece) {
      ++written_;
      if (matcher_.step(c))
        last_match_end_ = written_;
    }
    return true;
  }

  void element_begins(std::uint32_t) { open_starts_.push_back(written_); }

  // Every occurrence that ends by now has been seen, and the one that ends last also starts
  // last: the element holds an occurrence iff that one starts inside it.
  void element_ends(std::uint32_t index) {
    const std::uint64_t start = open_starts_.back();
    open_starts_.pop_back();
    contains_[index - root_] = last_match_end_ >= needle_size_ + start;
  }

 private:
  StreamMatcher& matcher_;
  std::uint64_t needle_size_;
  std::uint32_t root_;
  std::vector<bool>& contains_;
  std::uint64_t written_ = 0;
  std::uint64_t last_match_end_ = 0;  // 0 while no occurrence has ended (needles aren't empty)
  std::vector<std::uint64_t> open_starts_;
};

}  // namespace

MarkupSearch::MarkupSearch(Element root, std::string_view needle, Case letter_case) : root_(root) {
  if (!root)
    throw std::invalid_argument("MarkupSearch: the root is null");
  const Tree& tree = root.document_->tree();
  const std::uint32_t count = tree.nodes[root.index_].end - root.index_;
  if (needle.empty()) {
    contains_.assign(count, true);
    return;
  }
  contains_.assign(count, false);

  MatcherTable table(needle.size());
  StreamMatcher matcher(needle, letter_case, table.entries());
  Survey survey(matcher, needle.size(), root.index_, contains_);
  write_markup(tree, root.index_, survey, survey);
}

bool MarkupSearch::contains(Element element) const {
  const std::uint32_t offset = element.index_ - root_.index_;
  if (element.document_ != root_.document_ || element.index_ < root_.index_ ||
      offset >= contains_.size()) {
    throw std::invalid_argument("MarkupSearch: the element is not below the searched root");
  }
  return contains_[offset];
}

}  // namespace fxcore::html
