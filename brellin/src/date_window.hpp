#pragma once

// Calendar days of the date-range queries, as the widget's range view takes them.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace brellin {

/// A window of whole days, first to last (both included).
struct DateWindow {
  std::chrono::year_month_day first;
  std::chrono::year_month_day last;
};

/// The window of `date`'s calendar month, first to last day.
DateWindow month_window(std::chrono::year_month_day date);

/// `date` moved by `days` calendar days.
std::chrono::year_month_day add_days(std::chrono::year_month_day date, int days);

/// `date` as eight digits "%Y%m%d" (5 March 2025 -> "20250305").
std::string eight_digit_date(std::chrono::year_month_day date);

/// Reads an eight-digit "%Y%m%d" date; nothing unless the text is exactly eight ASCII digits
/// naming a real day.
std::optional<std::chrono::year_month_day> read_eight_digit_date(std::string_view text);

/// The day that rows of a range page are dated against: the middle of the window when both ends
/// read as dates in order, its start when only that one reads, nothing when the start does not.
std::optional<std::chrono::year_month_day> range_reference_date(std::string_view start_date,
                                                                std::string_view end_date);

}  // namespace brellin
