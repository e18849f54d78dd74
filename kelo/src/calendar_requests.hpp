#pragma once

// Which calendar page each query asks for, and the one fetch and tree of that page. Shared by the
// queries that return event records and those that return rich events.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "html/document.hpp"
#include "kelo/kelo.hpp"

namespace kelo::detail {

/// The page a calendar query asks for.
struct CalendarRequest {
  std::string address;
  std::string_view data_type;  ///< "Daily", "Weekly" or "Monthly": the label of CSV file names.
};

/// Today's page (tomorrow's for `shift` 1, yesterday's for -1), from the client's `base_url`.
CalendarRequest today_request(const ForexFactory& client);
/// This week's page (`shift` 0) or next week's, from the client's `base_url`.
CalendarRequest week_request(const ForexFactory& client);
/// This month's page (`shift` 0) or next month's, from the client's `base_url`.
CalendarRequest month_request(const ForexFactory& client);
/// The page of `month` of `year`; nothing for a month number outside 1..12.
std::optional<CalendarRequest> specific_month_request(std::int64_t month, std::int64_t year);
/// The page of the week of `day` `month` `year`; nothing for a month number outside 1..12.
std::optional<CalendarRequest> specific_week_request(std::int64_t month, std::int64_t day,
                                                     std::int64_t year);

/// The numbers a given-week query was called with, read month, day, year in that order, so a
/// rejected argument reports the first one wrong.
struct WeekNumbers {
  std::int64_t month = 0;
  std::int64_t day = 0;
  std::int64_t year = 0;
};
WeekNumbers week_numbers(IntegerArgument month, IntegerArgument day, IntegerArgument year);

/// The tree of the page at `address`, fetched once through the scraping service with the
/// client's headers; the empty tree after a failure that has been printed.
fxcore::html::Document fetch_calendar_tree(const ForexFactory& client, const std::string& address);

}  // namespace kelo::detail
