/*
 * Does calendar arithmetic on whole days, and writes and reads dates as eight digits. Shifts go
 * through sys_days, a plain count of days, so month lengths and leap years need no handling of
 * their own. range_reference_date relies on read_eight_digit_date to turn away impossible days
 * before it measures the window.
 */
#include "date_window.hpp"

#include <cstdio>

namespace brellin {

using namespace std::chrono;

DateWindow month_window(year_month_day date) {
  // Day 28 exists in every month, and four days later is always in the next one; stepping back
  // by that day's number lands on the last day of this month.
  const year_month_day next_month{sys_days{date.year() / date.month() / 28} + days{4}};
  // For 10 February 2025, 28 February plus 4 days is 4 March, and 4 March minus 4 days is 28
  // February.
  const year_month_day last{sys_days{next_month} - days{static_cast<unsigned>(next_month.day())}};
  return {date.year() / date.month() / 1, last};
}

year_month_day add_days(year_month_day date, int count) {
  return year_month_day{sys_days{date} + days{count}};
}

std::string eight_digit_date(year_month_day date) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

std::optional<year_month_day> read_eight_digit_date(std::string_view text) {
  if (text.size() != 8)
    return std::nullopt;
  int digits[8];
  for (std::size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    digits[i] = text[i] - '0';
  }
  const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  const auto m = static_cast<unsigned>(digits[4] * 10 + digits[5]);
  const auto d = static_cast<unsigned>(digits[6] * 10 + digits[7]);
  const year_month_day date{year{y}, month{m}, day{d}};
  // Eight digits may still name no real day: 20250230 is turned away here.
  if (!date.ok())
    return std::nullopt;
  return date;
}

std::optional<year_month_day> range_reference_date(std::string_view start_date,
                                                   std::string_view end_date) {
  const auto first = read_eight_digit_date(start_date);
  if (!first)
    return std::nullopt;
  const auto last = read_eight_digit_date(end_date);
  if (!last || sys_days{*last} < sys_days{*first})
    return *first;
  // Dates cannot be averaged, so half the distance is added to the start: 20250301 to 20250331
  // spans 30 days and gives 16 March. An odd span rounds down.
  const auto span = (sys_days{*last} - sys_days{*first}).count();
  return year_month_day{sys_days{*first} + days{span / 2}};
}

}  // namespace brellin
