#pragma once

// The widget's date and time texts, such as "Monday, Jan 06 08:30", read by hand after the
// strftime-style pattern "%A, %b %d %H:%M" and given a year.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brellin {

/// A date and time text that cannot be read; the message describes why.
class DateTimeTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What "%A, %b %d %H:%M" reads: no year, and the weekday is not kept (it is never compared with
/// the date).
struct DayAndTime {
  unsigned month = 1;   // 1..12
  unsigned day = 1;     // 1..31
  unsigned hour = 0;    // 0..23
  unsigned minute = 0;  // 0..59
};

/// Reads `text` by "%A, %b %d %H:%M": an English weekday in full and a three-letter English month
/// in any letter case, a run of one or more (Unicode) white-space characters where the pattern
/// has a blank, one or two digits for day, hour and minute. The whole text must match. Throws
/// `DateTimeTextError` otherwise.
DayAndTime read_day_and_time(std::string_view text);

/// A date text carried down the rows, made ready to be read with the time of each row below it.
class CarriedDate {
 public:
  /// No date yet.
  CarriedDate() = default;
  /// The date text `text` (not empty).
  explicit CarriedDate(std::string text);

  /// The text as the page gave it; empty when no date has been seen.
  const std::string& text() const noexcept { return text_; }

  /// Reads `text() + " " + time` as `read_day_and_time` does, at a cost that does not grow with
  /// the length of the date text: a page may hold one huge date cell above many rows.
  DayAndTime read_with(std::string_view time) const;

 private:
  std::string text_;
  std::string compact_;  // runs of white space written as one blank
  bool too_long_ = false;
};

/// Writes `value` in the year that puts its day nearest to `reference`, as "%Y.%m.%d %H:%M:%S".
/// Throws `DateTimeTextError` when that year lacks the day (29 February outside a leap year, or
/// a day past the end of its month).
std::string format_in_nearest_year(const DayAndTime& value, std::chrono::year_month_day reference);

}  // namespace brellin
