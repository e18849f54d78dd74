#include "cell_words.hpp"

#include <string_view>

namespace kelo::detail {

namespace {

constexpr char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` holds `lower_word` at `pos`, ASCII letter case ignored.
bool holds_at(std::string_view text, std::size_t pos, std::string_view lower_word) noexcept {
  if (text.size() - pos < lower_word.size())
    return false;
  for (std::size_t i = 1; i < lower_word.size(); ++i) {
    if (ascii_lower(text[pos + i]) != lower_word[i])
      return false;
  }
  return true;
}

}  // namespace

unsigned CellWordFinder::find(const fxcore::html::Element& cell) {
  markup_.clear();
  cell.write_markup([this](std::string_view piece) { markup_.append(piece); });

  // One pass: each position can begin at most one of the words, told by its first letter.
  const std::string_view text = markup_;
  unsigned found = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    switch (ascii_lower(text[pos])) {
      case 'e':
        if (holds_at(text, pos, "event"))
          found |= word_event;
        break;
      case 'd':
        if (holds_at(text, pos, "date"))
          found |= word_date;
        break;
      case 't':
        if (holds_at(text, pos, "time"))
          found |= word_time;
        break;
      case 'c':
        if (holds_at(text, pos, "currency"))
          found |= word_currency;
        break;
      case 'a':
        if (holds_at(text, pos, "actual"))
          found |= word_actual;
        break;
      case 'f':
        if (holds_at(text, pos, "forecast"))
          found |= word_forecast;
        break;
      case 'p':
        if (holds_at(text, pos, "previous"))
          found |= word_previous;
        break;
      default:
        break;
    }
  }
  return found;
}

}  // namespace kelo::detail
