#pragma once

/// @file
/// @brief `Period`: the days a calendar query asks for, the date texts that name them, and the
/// one rule for the days a save of its result covers.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct {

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
/// @brief "YYYYMMDD", as the FX Street widget takes its range ends.
[[nodiscard]] std::string eight_digit_date(Date date);

/// @brief The longest range a calendar query fetches, in days.
inline constexpr int longest_range_days = 366;

/// @brief The Sunday that opens the week holding `day`: weeks run from Sunday to Saturday, as
/// the calendar pages show them.
[[nodiscard]] Date week_start(Date day);

/// @brief The days a calendar query asks for.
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

  /// @brief The week holding `day`.
  [[nodiscard]] static Period week_of(Date day);
  /// @brief The month holding `day`.
  [[nodiscard]] static Period month_of(Date day);
  /// @brief The days from `first` to `last`.
  [[nodiscard]] static Period range(Date first, Date last);

  /// @brief The first and last day the period covers, counting from `today`.
  [[nodiscard]] std::pair<Date, Date> days(Date today) const;
};

/// @brief The days of a page that writes its times in `page_zone` holding the days `first` to
/// `last` of `display_zone`: a display zone ahead of the page's begins its day on the page's
/// day before, one behind ends it on the page's day after. Both zones must be known.
[[nodiscard]] std::pair<Date, Date> page_days_covering(Date first, Date last,
                                                       std::string_view display_zone,
                                                       std::string_view page_zone);

/// @brief The days a save of `period`'s result covers in the event store: the requested days,
/// whichever front end saves and whatever pages were read for them. An event the store held on
/// one of these days and the new result lacks is gone; days outside are left alone.
[[nodiscard]] fxstore::Period saved_days(fxcore::EventSource source, const Period& period,
                                         Date today);

}  // namespace fxproduct
