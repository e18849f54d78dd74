#pragma once

// Character data gathered for the next text node or attribute value: a stretch of the input as
// long as it is one, copied into a scratch buffer only once decoded references or a gap make it
// differ from the input.

#include <cstddef>
#include <string>
#include <string_view>

#include "html/storage.hpp"

namespace fxcore::html {

/// The text gathered so far for one node or attribute value.
class PendingText {
 public:
  /// Gathers from `input`, which must outlive this object.
  explicit PendingText(std::string_view input) : in_(input) {}

  /// Whether any text is gathered.
  [[nodiscard]] bool pending() const noexcept { return pending_; }

  /// Adds `input`[begin, end) as it stands.
  void add_source(std::size_t begin, std::size_t end) {
    if (begin >= end)
      return;
    if (!pending_) {
      pending_ = true;
      in_scratch_ = false;
      begin_ = begin;
      end_ = end;
    } else if (!in_scratch_ && begin == end_) {
      end_ = end;  // still one stretch of the input
    } else {
      move_to_scratch();
      scratch_.append(in_.substr(begin, end - begin));
    }
  }

  /// Adds characters that are not in the input as they stand (a decoded reference).
  void add_decoded(std::string_view characters) {
    if (!pending_) {
      pending_ = true;
      in_scratch_ = true;
      scratch_.clear();
    } else {
      move_to_scratch();
    }
    scratch_.append(characters);
  }

  /// Takes the gathered text, stored in `arena` when it is not a stretch of the input; empty
  /// when nothing is gathered.
  std::string_view take(Arena& arena) {
    if (!pending_)
      return {};
    pending_ = false;
    return in_scratch_ ? arena.store(scratch_) : in_.substr(begin_, end_ - begin_);
  }

 private:
  void move_to_scratch() {
    if (in_scratch_)
      return;
    scratch_.assign(in_.substr(begin_, end_ - begin_));
    in_scratch_ = true;
  }

  std::string_view in_;
  bool pending_ = false;
  bool in_scratch_ = false;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string scratch_;
};

}  // namespace fxcore::html
