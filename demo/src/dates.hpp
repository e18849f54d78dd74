#pragma once

// Calendar helpers shared by the generators and the address router.

#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace fxdemo::detail {

using Date = std::chrono::year_month_day;

/// Days since 1 January 1970.
inline long day_number(Date date) noexcept {
  return static_cast<long>(std::chrono::sys_days{date}.time_since_epoch().count());
}

inline Date add_days(Date date, long days) noexcept {
  return Date{std::chrono::sys_days{date} + std::chrono::days{days}};
}

/// The Sunday that starts the week holding `date`.
inline Date week_start(Date date) noexcept {
  const std::chrono::sys_days day{date};
  return Date{day - (std::chrono::weekday{day} - std::chrono::Sunday)};
}

inline Date month_first(Date date) noexcept {
  return date.year() / date.month() / 1;
}

inline Date month_last(Date date) noexcept {
  return Date{date.year() / date.month() / std::chrono::last};
}

/// What `of_day(day)` gives (a vector) for each day from `first` to `last`, both included,
/// joined in order; empty when either end is not a date or `last` is before `first`.
template <typename OfDay>
auto join_days(Date first, Date last, OfDay of_day) {
  decltype(of_day(first)) joined;
  if (!first.ok() || !last.ok())
    return joined;
  for (Date day = first; std::chrono::sys_days{day} <= std::chrono::sys_days{last};
       day = add_days(day, 1)) {
    auto items = of_day(day);
    joined.insert(joined.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
  }
  return joined;
}

/// "Mon" .. "Sun".
std::string_view weekday_abbreviation(Date date) noexcept;
/// "Monday" .. "Sunday".
std::string_view weekday_name(Date date) noexcept;
/// "Jan" .. "Dec".
std::string_view month_abbreviation(std::chrono::month month) noexcept;
/// The month whose three-letter name is `name` (any letter case).
std::optional<std::chrono::month> month_from_abbreviation(std::string_view name) noexcept;

/// Today's date on the local clock.
Date local_today();

}  // namespace fxdemo::detail
