#pragma once

/// @file
/// @brief `Period`: which days a calendar command asks for, and the date texts it reads.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace fxcli {

using Date = std::chrono::year_month_day;

/// @brief A date text that does not name a day (or month) of the calendar.
class DateTextError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// @brief The day written "YYYY-MM-DD"; throws `DateTextError` otherwise.
[[nodiscard]] Date parse_date(std::string_view text);
/// @brief The first day of the month written "YYYY-MM"; throws `DateTextError` otherwise.
[[nodiscard]] Date parse_month(std::string_view text);
/// @brief "YYYY-MM-DD".
[[nodiscard]] std::string format_date(Date date);

/// @brief The longest range a calendar command fetches, in days.
inline constexpr int longest_range_days = 366;

/// @brief The days a calendar command asks for.
struct Period {
  enum class Kind { today, tomorrow, yesterday, week, month, range };
  Kind kind = Kind::today;
  /// @brief For a week or month: the next one rather than the current one.
  bool next = false;
  /// @brief For a week: a day in it; for a month: its first day; absent for the current or next.
  std::optional<Date> of;
  /// @brief For a range: its first and last day.
  Date from{};
  Date to{};

  /// @brief The first and last day the period covers, counting from `today`. Weeks run from
  /// Sunday to Saturday, as the calendar pages show them.
  [[nodiscard]] std::pair<Date, Date> days(Date today) const;
};

/// @brief The Sunday that opens the week holding `day`.
[[nodiscard]] Date week_start(Date day);

}  // namespace fxcli
