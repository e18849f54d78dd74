/*
 * Reads and writes calendar dates as text and turns a period such as "this week" into its first
 * and last day, both included. A Period stores only what was asked; days() resolves it against the
 * `today` passed in, so the same Period can give other days tomorrow. The resolved days can then
 * be widened to the page days of another zone or paired with a source for the store.
 */
#include "fxproduct/period.hpp"

#include <cstdio>

#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// The number written by exactly `count` ASCII digits at the start of `text`, or -1.
int digits(std::string_view text, std::size_t count) {
  if (text.size() < count)
    return -1;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

[[noreturn]] void refuse(std::string_view text, std::string_view form) {
  throw DateTextError("\"" + std::string(text) + "\" is not a date of the form " +
                      std::string(form));
}

Date month_start(Date day) {
  return day.year() / day.month() / 1;
}

Date month_end(Date day) {
  return day.year() / day.month() / last;
}

}  // namespace

Date parse_date(std::string_view text) {
  const int y = digits(text, 4);
  // The length test comes first so that text[4] exists; m >= 0 then proves ten characters, which
  // lets the next line read text[7].
  const int m = text.size() == 10 && text[4] == '-' ? digits(text.substr(5), 2) : -1;
  const int d = m >= 0 && text[7] == '-' ? digits(text.substr(8), 2) : -1;
  const Date date = year(y) / month(static_cast<unsigned>(m)) / day(static_cast<unsigned>(d));
  // The sign tests are needed besides ok(): a -1 forced into a month or day has no dependable
  // value. ok() refuses days such as 30 February.
  if (y < 0 || m < 0 || d < 0 || !date.ok())
    refuse(text, "YYYY-MM-DD");
  return date;
}

Date parse_month(std::string_view text) {
  const int y = digits(text, 4);
  const int m = text.size() == 7 && text[4] == '-' ? digits(text.substr(5), 2) : -1;
  const Date date = year(y) / month(static_cast<unsigned>(m)) / 1;
  if (y < 0 || m < 0 || !date.ok())
    refuse(text, "YYYY-MM");
  return date;
}

std::string format_date(Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::string eight_digit_date(Date date) {
  std::string text = format_date(date);
  std::erase(text, '-');
  return text;
}

// Weeks begin on Sunday, which c_encoding() numbers 0. Wednesday 15 May 2024 has 3, so its week
// starts on 12 May.
Date week_start(Date day) {
  const sys_days moment(day);
  return Date(moment - days(weekday(moment).c_encoding()));
}

Period Period::week_of(Date day) {
  Period period;
  period.kind = Kind::week;
  period.of = day;
  return period;
}

Period Period::month_of(Date day) {
  Period period;
  period.kind = Kind::month;
  period.of = month_start(day);
  return period;
}

Period Period::range(Date first, Date last) {
  Period period;
  period.kind = Kind::range;
  period.from = first;
  period.to = last;
  return period;
}

std::pair<Date, Date> Period::days(Date today) const {
  const sys_days now(today);
  switch (kind) {
    case Kind::today:
      return {today, today};
    case Kind::tomorrow:
      // std::chrono::days is spelt out because the member function days() hides the name here.
      return {Date(now + std::chrono::days(1)), Date(now + std::chrono::days(1))};
    case Kind::yesterday:
      return {Date(now - std::chrono::days(1)), Date(now - std::chrono::days(1))};
    case Kind::week: {
      Date first = week_start(of.value_or(today));
      // `next` counts only from today; a period given an explicit day ignores it.
      if (next && !of)
        first = Date(sys_days(first) + weeks(1));
      return {first, Date(sys_days(first) + std::chrono::days(6))};
    }
    case Kind::month: {
      Date first = of ? month_start(*of) : month_start(today);
      // `first` is the 1st, so adding a month cannot produce a date that does not exist, as 31
      // January plus one month would.
      if (next && !of)
        first = month_start(first + months(1));
      return {first, month_end(first)};
    }
    case Kind::range:
      return {from, to};
  }
  return {today, today};
}

std::pair<Date, Date> page_days_covering(Date first, Date last, std::string_view display_zone,
                                         std::string_view page_zone) {
  using namespace std::chrono;
  const sys_seconds starts = instant_of({first, minutes{0}}, display_zone);
  // The last second of `last`, found from the next midnight because a day with a clock change is
  // not 24 hours long. Without the second taken off, equal zones would ask for one page day too
  // many. For 10 January shown in New York with pages in UTC, the span is 05:00 on the 10th to
  // 04:59:59 on the 11th, so both days are needed.
  const sys_seconds ends =
      instant_of({year_month_day{sys_days{last} + days{1}}, minutes{0}}, display_zone) - seconds{1};
  return {wall_clock_at(starts, page_zone).date, wall_clock_at(ends, page_zone).date};
}

fxstore::Period saved_days(fxcore::EventSource source, const Period& period, Date today) {
  const auto [first, last] = period.days(today);
  return {source, first, last};
}

}  // namespace fxproduct
