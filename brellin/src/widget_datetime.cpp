#include "widget_datetime.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "ascii.hpp"
#include "fxcore/nearest_year.hpp"
#include "whitespace.hpp"

namespace brellin {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> weekday_names = {
    "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
constexpr std::array<std::string_view, 12> month_abbreviations = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

constexpr std::string_view pattern = "%A, %b %d %H:%M";

// A cursor over the text being read; each step either consumes what it expects or fails.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }

  // Whether the lower-case `word` comes next, in any letter case; consumes it if so.
  bool take_word(std::string_view word) {
    if (text_.size() - position_ < word.size())
      return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (fxcore::ascii::to_lower(text_[position_ + i]) != word[i])
        return false;
    }
    position_ += word.size();
    return true;
  }

  bool take_char(char c) {
    if (at_end() || text_[position_] != c)
      return false;
    ++position_;
    return true;
  }

  // A blank of the pattern: a run of one or more white-space characters.
  bool take_space() {
    const std::size_t start = position_;
    while (!at_end()) {
      const std::size_t length = fxcore::detail::space_length_at(text_, position_);
      if (length == 0)
        break;
      position_ += length;
    }
    return position_ > start;
  }

  // One or two ASCII digits; -1 when there is no digit.
  int take_number() {
    int value = -1;
    for (int count = 0; count < 2 && !at_end(); ++count) {
      const char c = text_[position_];
      if (c < '0' || c > '9')
        break;
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      ++position_;
    }
    return value;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

[[noreturn]] void mismatch() {
  throw DateTimeTextError("does not match the pattern \"" + std::string(pattern) + "\"");
}

template <std::size_t N>
std::size_t take_one_of(Reader& reader, const std::array<std::string_view, N>& words) {
  for (std::size_t i = 0; i < N; ++i) {
    if (reader.take_word(words[i]))
      return i;
  }
  mismatch();
}

unsigned take_bounded(Reader& reader, int low, int high) {
  const int value = reader.take_number();
  if (value < low || value > high)
    mismatch();
  return static_cast<unsigned>(value);
}

}  // namespace

DayAndTime read_day_and_time(std::string_view text) {
  Reader reader(text);
  DayAndTime result;
  take_one_of(reader, weekday_names);
  if (!reader.take_char(','))
    mismatch();
  if (!reader.take_space())
    mismatch();
  result.month = static_cast<unsigned>(take_one_of(reader, month_abbreviations)) + 1;
  if (!reader.take_space())
    mismatch();
  result.day = take_bounded(reader, 1, 31);
  if (!reader.take_space())
    mismatch();
  result.hour = take_bounded(reader, 0, 23);
  if (!reader.take_char(':'))
    mismatch();
  result.minute = take_bounded(reader, 0, 59);
  if (!reader.at_end())
    mismatch();
  return result;
}

// Runs of white space are alike to the reader (a blank of the pattern takes any run, and white
// space anywhere else fails, whatever its length), so a date is kept with each run as one
// blank. Even so, no readable text is longer than "Wednesday, Sep 30 23:59" with a blank at each
// place the pattern has one; a longer date cannot be read with any time.
constexpr std::size_t longest_readable_date = 32;

CarriedDate::CarriedDate(std::string text) : text_(std::move(text)) {
  for (std::size_t position = 0; position < text_.size();) {
    if (const std::size_t length = fxcore::detail::space_length_at(text_, position)) {
      if (compact_.empty() || compact_.back() != ' ')
        compact_.push_back(' ');
      position += length;
    } else {
      compact_.push_back(text_[position++]);
    }
    if (compact_.size() > longest_readable_date) {
      too_long_ = true;
      compact_.clear();
      break;
    }
  }
}

DayAndTime CarriedDate::read_with(std::string_view time) const {
  if (too_long_)
    mismatch();
  std::string datetime_str = compact_;
  datetime_str.append(" ").append(time);
  return read_day_and_time(datetime_str);
}

std::string format_in_nearest_year(const DayAndTime& value, year_month_day reference) {
  const auto date = fxcore::nearest_year(month{value.month}, day{value.day}, reference);
  if (!date)
    throw DateTimeTextError("day is out of range for month");
  const year chosen = date->year();

  const int year_number = static_cast<int>(chosen);
  if (year_number < 0 || year_number > 9999) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d.%02u.%02u %02u:%02u:00", year_number, value.month,
                  value.day, value.hour, value.minute);
    return buffer;
  }
  // "2025.06.16 08:30:00", digit by digit: this runs for every event of a page.
  std::string text = "0000.00.00 00:00:00";
  const auto put = [&text](std::size_t end, unsigned number) {
    for (std::size_t at = end; number != 0; number /= 10)
      text[--at] = static_cast<char>('0' + number % 10);
  };
  put(4, static_cast<unsigned>(year_number));
  put(7, value.month);
  put(10, value.day);
  put(13, value.hour);
  put(16, value.minute);
  return text;
}

}  // namespace brellin
