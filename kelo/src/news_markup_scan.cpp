/*
 * Reads rendered markup one character at a time and records, for each `li`, whether the needle
 * occurs in it and which `a` and `h1` come first inside it. Each character first drives a tag
 * state machine, which opens and closes items on a stack, and then a needle matcher, which marks
 * the items open at that moment. Anything outside the expected form clears a flag that is not set
 * again. The facts are therefore to be used only after the whole text was fed and `agrees_with`
 * returned true.
 */
#include "news_markup_scan.hpp"

#include <utility>

namespace kelo::news {
namespace {

// Long enough to tell "li", "a", "h1", "script" and "style" from any other name.
constexpr std::size_t kNamePrefix = 7;

}  // namespace

MarkupScanner::MarkupScanner(std::string_view needle, RawTextLengths raw_text)
    : needle_(needle), fallback_(needle.size()), raw_text_(std::move(raw_text)) {
  // Each entry is the length of the longest proper prefix of the needle that also ends at `pos`.
  // For "aabaa" the table is 0, 1, 0, 1, 2. An empty needle has an empty table and skips the loop.
  for (std::size_t pos = 1, length = 0; pos < needle_.size(); ++pos) {
    while (length > 0 && needle_[pos] != needle_[length])
      length = fallback_[length - 1];
    if (needle_[pos] == needle_[length])
      ++length;
    fallback_[pos] = length;
  }
  if (needle_.find_first_of("<>") != std::string::npos)
    well_formed_ = false;
}

void MarkupScanner::feed(std::string_view piece) {
  for (const char c : piece)
    read(c);
}

bool MarkupScanner::agrees_with(std::size_t item_count, std::size_t link_count,
                                std::size_t heading_count) const noexcept {
  // Text that stops inside a tag, a comment or raw content leaves another state, and an unclosed
  // `li` leaves the stack filled. A script or style length that was not used up shows in the last
  // two counts.
  return well_formed_ && state_ == State::text && open_items_.empty() &&
         items_.size() == item_count && link_count_ == link_count &&
         heading_count_ == heading_count && script_count_ == raw_text_.scripts.size() &&
         style_count_ == raw_text_.styles.size();
}

void MarkupScanner::read(char c) {
  // The tag comes first: a match that ends on the blank after "<li" lies inside that item.
  switch (state_) {
    case State::text:
      if (c == '<')
        state_ = State::tag_open;
      break;
    case State::tag_open:
      if (c == '/') {
        begin_name();
        state_ = State::end_tag_name;
      } else if (c == '!') {
        state_ = State::declaration;
      } else {
        begin_name();
        extend_name(c);
        state_ = State::start_tag_name;
      }
      break;
    case State::start_tag_name:
      if (c == ' ') {
        open_tag();
        state_ = State::attribute_start;
      } else if (c == '>') {
        // `open_tag` must run first: it sets `raw_remaining_`, from which `end_start_tag` chooses
        // the next state.
        open_tag();
        end_start_tag();
      } else {
        extend_name(c);
      }
      break;
    case State::attribute_start:
      state_ = State::attribute_name;  // the first character of a name may be "="
      break;
    case State::attribute_name:
      if (c == '=')
        state_ = State::attribute_quote;
      break;
    case State::attribute_quote:
      if (c == '"') {
        state_ = State::attribute_value;
      } else {
        reject();
      }
      break;
    case State::attribute_value:
      if (c == '"')
        state_ = State::after_attribute;
      break;
    case State::after_attribute:
      if (c == ' ') {
        state_ = State::attribute_start;
      } else if (c == '>') {
        end_start_tag();
      } else {
        reject();
      }
      break;
    case State::end_tag_name:
      if (c == '>') {
        // The item stays open until this ">", so a needle that ends within "</li" still counts for
        // it.
        close_tag();
        state_ = State::text;
      } else {
        extend_name(c);
      }
      break;
    case State::declaration:
      state_ = c == '-' ? State::declaration_dash : c == '>' ? State::text : State::doctype;
      break;
    case State::declaration_dash:
      if (c == '-') {
        // The two hyphens of "<!--" must not count towards the closing "-->".
        dashes_ = 0;
        state_ = State::comment;
      } else {
        reject();
      }
      break;
    case State::comment:
      // More than two hyphens may precede the ">": in "<!--a--->" the count is 3 and the comment
      // ends there.
      if (c == '>' && dashes_ >= 2) {
        state_ = State::text;
      } else {
        dashes_ = c == '-' ? dashes_ + 1 : 0;
      }
      break;
    case State::doctype:
      if (c == '>')
        state_ = State::text;
      break;
    case State::raw_text:
      // This state is entered only with a count above zero, so the decrement cannot wrap. Tags
      // inside a script are passed over here, but its characters still reach the matcher.
      if (--raw_remaining_ == 0)
        state_ = State::text;
      break;
  }
  advance_match(c);
}

void MarkupScanner::advance_match(char c) {
  if (needle_.empty())
    return;
  while (matched_ > 0 && needle_[matched_] != c)
    matched_ = fallback_[matched_ - 1];
  if (needle_[matched_] == c)
    ++matched_;
  // On a full match, `matched_` drops to the longest prefix that can still continue. This finds
  // overlapping matches and keeps the next `needle_[matched_]` within the needle.
  if (matched_ < needle_.size())
    return;

  // The needle holds no "<" or ">", so it lies inside every item open at its end.
  matched_ = fallback_[matched_ - 1];
  give_open_items([](const ScannedItem& item) { return !item.holds_needle; },
                  [](ScannedItem& item) { item.holds_needle = true; });
}

void MarkupScanner::begin_name() {
  name_.clear();
  name_length_ = 0;
}

void MarkupScanner::extend_name(char c) {
  // Only the prefix is stored, however long the name is, while `name_length_` counts all of it.
  if (name_.size() < kNamePrefix)
    name_.push_back(c);
  ++name_length_;
}

bool MarkupScanner::name_is(std::string_view name) const noexcept {
  return name_length_ == name.size() && name_ == name;
}

void MarkupScanner::open_tag() {
  if (name_is("li")) {
    // The stack holds indexes, since `items_` may move its elements as it grows.
    open_items_.push_back(items_.size());
    items_.emplace_back().holds_needle = needle_.empty();
  } else if (name_is("a")) {
    const std::size_t link = link_count_++;
    give_open_items([](const ScannedItem& item) { return !item.first_link; },
                    [link](ScannedItem& item) { item.first_link = link; });
  } else if (name_is("h1")) {
    const std::size_t heading = heading_count_++;
    give_open_items([](const ScannedItem& item) { return !item.first_heading; },
                    [heading](ScannedItem& item) { item.first_heading = heading; });
  } else if (name_is("script")) {
    step_over_raw_text(raw_text_.scripts, script_count_);
  } else if (name_is("style")) {
    step_over_raw_text(raw_text_.styles, style_count_);
  }
}

void MarkupScanner::step_over_raw_text(const std::vector<std::size_t>& lengths,
                                       std::size_t& count) {
  // The n-th script or style takes the n-th length. A length of zero leaves nothing to step over,
  // and the scan goes straight back to text.
  if (count < lengths.size()) {
    raw_remaining_ = lengths[count];
  } else {
    reject();
  }
  ++count;
}

void MarkupScanner::end_start_tag() {
  state_ = raw_remaining_ > 0 ? State::raw_text : State::text;
}

void MarkupScanner::close_tag() {
  if (!name_is("li"))
    return;
  if (open_items_.empty()) {
    reject();
  } else {
    open_items_.pop_back();
  }
}

// Scanning goes on as plain text, but the result can no longer agree. Clearing the raw count keeps
// `end_start_tag` from entering raw text with a stale length.
void MarkupScanner::reject() {
  well_formed_ = false;
  raw_remaining_ = 0;
  state_ = State::text;
}

template <typename Lacks, typename Give>
void MarkupScanner::give_open_items(Lacks lacks, Give give) {
  // For "<li><li><a>" the stack is 0, 1 and both items get link 0. Once the inner item closes, a
  // second `a` finds that item 0 already has a link and stops at once.
  for (auto open = open_items_.rbegin(); open != open_items_.rend(); ++open) {
    ScannedItem& item = items_[*open];
    if (!lacks(item))
      break;
    give(item);
  }
}

}  // namespace kelo::news
