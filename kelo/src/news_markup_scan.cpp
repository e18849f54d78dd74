#include "news_markup_scan.hpp"

namespace kelo::news {
namespace {

constexpr bool is_ascii_alpha(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The blanks that end a tag name or an attribute in the HTML syntax.
constexpr bool is_tag_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

MarkupScanner::MarkupScanner(std::string_view needle) : needle_(needle), fallback_(needle.size()) {
  for (std::size_t pos = 1, length = 0; pos < needle_.size(); ++pos) {
    while (length > 0 && needle_[pos] != needle_[length])
      length = fallback_[length - 1];
    if (needle_[pos] == needle_[length])
      ++length;
    fallback_[pos] = length;
  }
  // A needle holding "<" or ">" could run across tag boundaries, which this scan does not place.
  if (needle_.find_first_of("<>") != std::string::npos)
    well_formed_ = false;
}

void MarkupScanner::feed(std::string_view piece) {
  for (const char c : piece)
    read(c);
}

bool MarkupScanner::agrees_with(std::size_t item_count, std::size_t link_count,
                                std::size_t heading_count) const noexcept {
  return well_formed_ && state_ == State::text && open_items_.empty() &&
         items_.size() == item_count && link_count_ == link_count &&
         heading_count_ == heading_count;
}

void MarkupScanner::read(char c) {
  // The tag comes first: a match that ends on the blank after "<li" lies inside that item.
  switch (state_) {
    case State::text:
      if (c == '<')
        state_ = State::tag_open;
      break;
    case State::tag_open:
      if (is_ascii_alpha(c)) {
        begin_name(c);
        state_ = State::start_tag_name;
      } else if (c == '/') {
        state_ = State::end_tag_open;
      } else if (c == '!') {
        state_ = State::markup_declaration;
      } else {
        well_formed_ = false;  // text never holds a bare "<"
        state_ = State::text;
      }
      break;
    case State::start_tag_name:
      if (is_tag_space(c) || c == '/' || c == '>') {
        open_tag();
        state_ = c == '>' ? State::text : State::in_tag;
      } else {
        extend_name(c);
      }
      break;
    case State::end_tag_open:
      if (is_ascii_alpha(c)) {
        begin_name(c);
        state_ = State::end_tag_name;
      } else {
        well_formed_ = false;
        state_ = c == '>' ? State::text : State::bogus_tag;
      }
      break;
    case State::end_tag_name:
      if (c == '>') {
        close_tag();
        state_ = State::text;
      } else if (is_tag_space(c) || c == '/') {
        well_formed_ = false;  // end tags are written bare
        state_ = State::bogus_tag;
      } else {
        extend_name(c);
      }
      break;
    case State::in_tag:
      if (c == '>') {
        state_ = State::text;
      } else if (!is_tag_space(c) && c != '/') {
        state_ = State::attribute_name;  // the first character may be "="
      }
      break;
    case State::attribute_name:
      if (c == '=') {
        state_ = State::after_equals;
      } else if (c == '>') {
        state_ = State::text;
      } else if (is_tag_space(c) || c == '/') {
        state_ = State::in_tag;
      }
      break;
    case State::after_equals:
      if (c == '"') {
        state_ = State::quoted_value;
      } else if (c == '>') {
        state_ = State::text;
      } else if (!is_tag_space(c)) {
        state_ = State::unquoted_value;
      }
      break;
    case State::quoted_value:
      if (c == '"')
        state_ = State::in_tag;
      break;
    case State::unquoted_value:
      if (c == '>') {
        state_ = State::text;
      } else if (is_tag_space(c)) {
        state_ = State::in_tag;
      }
      break;
    case State::markup_declaration:
      if (c == '-') {
        state_ = State::markup_declaration_dash;
      } else {
        state_ = c == '>' ? State::text : State::bogus_tag;
      }
      break;
    case State::markup_declaration_dash:
      if (c == '-') {
        dashes_ = 0;
        state_ = State::comment;
      } else {
        state_ = c == '>' ? State::text : State::bogus_tag;
      }
      break;
    case State::comment:
      if (c == '>' && dashes_ >= 2) {
        state_ = State::text;
      } else {
        dashes_ = c == '-' ? dashes_ + 1 : 0;
      }
      break;
    case State::bogus_tag:
      if (c == '>')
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
  if (matched_ < needle_.size())
    return;

  // The needle holds no "<" or ">", so it lies inside every item open at its end.
  matched_ = fallback_[matched_ - 1];
  give_open_items([](const ScannedItem& item) { return !item.holds_needle; },
                  [](ScannedItem& item) { item.holds_needle = true; });
}

void MarkupScanner::begin_name(char c) {
  name_.clear();
  name_length_ = 0;
  extend_name(c);
}

void MarkupScanner::extend_name(char c) {
  if (name_.size() < 3)
    name_.push_back(c);  // enough to tell "li", "a" and "h1" from the rest
  ++name_length_;
}

void MarkupScanner::open_tag() {
  if (name_length_ == 2 && name_ == "li") {
    open_items_.push_back(items_.size());
    items_.emplace_back().holds_needle = needle_.empty();
  } else if (name_length_ == 1 && name_ == "a") {
    const std::size_t link = link_count_++;
    give_open_items([](const ScannedItem& item) { return !item.first_link; },
                    [link](ScannedItem& item) { item.first_link = link; });
  } else if (name_length_ == 2 && name_ == "h1") {
    const std::size_t heading = heading_count_++;
    give_open_items([](const ScannedItem& item) { return !item.first_heading; },
                    [heading](ScannedItem& item) { item.first_heading = heading; });
  }
}

void MarkupScanner::close_tag() {
  if (name_length_ != 2 || name_ != "li")
    return;
  if (open_items_.empty()) {
    well_formed_ = false;
  } else {
    open_items_.pop_back();
  }
}

template <typename Lacks, typename Give>
void MarkupScanner::give_open_items(Lacks lacks, Give give) {
  for (auto open = open_items_.rbegin(); open != open_items_.rend(); ++open) {
    ScannedItem& item = items_[*open];
    if (!lacks(item))
      break;
    give(item);
  }
}

}  // namespace kelo::news
