// The calendar queries: each builds one page address, then fetches, parses and packages it.

#include <array>
#include <string>
#include <string_view>

#include "calendar_parser.hpp"
#include "calendar_requests.hpp"
#include "console.hpp"
#include "html/document.hpp"
#include "kelo/file_names.hpp"
#include "kelo/kelo.hpp"

namespace kelo {
namespace detail {
namespace {

// "Daily", "Weekly", "Monthly": the period labels that end up in CSV file names.
constexpr std::string_view daily = daily_label;
constexpr std::string_view weekly = weekly_label;
constexpr std::string_view monthly = monthly_label;

// Every non-zero shift gives "next", whatever its size or sign; only 0 gives "this".
std::string_view next_or_this(std::int64_t shift) noexcept {
  return shift == 0 ? "this" : "next";
}

// "jan" .. "dec" for 1..12, nothing otherwise.
std::optional<std::string_view> month_name(std::int64_t number) noexcept {
  static constexpr std::array<std::string_view, 12> names = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // The range check must come before the subtraction and the cast to an unsigned index. Past it
  // the index lies in 0..11: 1 reads names[0], "jan", and 12 reads names[11], "dec", while 0 or 13
  // gives nothing.
  if (number < 1 || number > 12)
    return std::nullopt;
  return names[static_cast<std::size_t>(number - 1)];
}

}  // namespace

// Only the exact values 1 and -1 move the day; a shift of 2 or -3 falls through to "today".
CalendarRequest today_request(const ForexFactory& client) {
  const std::int64_t shift = client.shift;
  const std::string_view word = shift == 1 ? "tomorrow" : shift == -1 ? "yesterday" : "today";
  return {client.base_url + "/calendar?day=" + std::string(word), daily};
}

CalendarRequest week_request(const ForexFactory& client) {
  return {client.base_url + "/calendar?week=" + std::string(next_or_this(client.shift)), weekly};
}

CalendarRequest month_request(const ForexFactory& client) {
  return {client.base_url + "/calendar?month=" + std::string(next_or_this(client.shift)), monthly};
}

// Takes no client: the address starts from the fixed `forex_factory_base_address`, so a changed
// `base_url` or `shift` has no effect here. The year is written as given, without a range check:
// month 3 of 2024 ends in "/calendar?month=mar.2024".
std::optional<CalendarRequest> specific_month_request(std::int64_t month, std::int64_t year) {
  const auto name = month_name(month);
  if (!name)
    return std::nullopt;
  return CalendarRequest{std::string(forex_factory_base_address) +
                             "/calendar?month=" + std::string(*name) + "." + std::to_string(year),
                         monthly};
}

// Only the month is checked; day and year go into the address as they are. The day gets no leading
// zero and follows the month name directly: month 1, day 5, year 2025 ends in
// "/calendar?week=jan5.2025".
std::optional<CalendarRequest> specific_week_request(std::int64_t month, std::int64_t day,
                                                     std::int64_t year) {
  const auto name = month_name(month);
  if (!name)
    return std::nullopt;
  return CalendarRequest{std::string(forex_factory_base_address) + "/calendar?week=" +
                             std::string(*name) + std::to_string(day) + "." + std::to_string(year),
                         weekly};
}

fxcore::html::Document fetch_calendar_tree(const ForexFactory& client, const std::string& address) {
  return fxcore::html::Document(client.get_page(address));
}

WeekNumbers week_numbers(IntegerArgument month, IntegerArgument day, IntegerArgument year) {
  WeekNumbers numbers;
  // One statement per argument fixes the reading order. As arguments of a single function call
  // they could be evaluated in any order, and which wrong argument is reported first would no
  // longer be certain.
  numbers.month = month.get("month");
  numbers.day = day.get("day");
  numbers.year = year.get("year");
  return numbers;
}

}  // namespace detail

namespace {

// Fetch, build the tree, parse, package: the road every query takes once its address is known.
CalendarResult run_calendar_pipeline(const ForexFactory& client,
                                     const detail::CalendarRequest& request) {
  // Declared before the fetch, so that it is destroyed last and spans the fetch, the parsing and
  // the packaging alike.
  const fxcore::MessageScope messages(client.message_listener());
  const fxcore::html::Document soup = detail::fetch_calendar_tree(client, request.address);
  // The label chosen along with the address travels here in the request. A page without a calendar
  // table gives empty records, and these still pass through `save_and_return`.
  return client.save_and_return(detail::parse_calendar_document(client, soup), request.data_type);
}

}  // namespace

CalendarResult ForexFactory::get_today() const {
  return run_calendar_pipeline(*this, detail::today_request(*this));
}

CalendarResult ForexFactory::get_week() const {
  return run_calendar_pipeline(*this, detail::week_request(*this));
}

CalendarResult ForexFactory::get_month() const {
  return run_calendar_pipeline(*this, detail::month_request(*this));
}

// Both arguments are read before the month's range is looked at, so a year that `get` rejects is
// reported even when the month is out of range.
CalendarResult ForexFactory::get_specific_month(IntegerArgument month, IntegerArgument year) const {
  const std::int64_t month_number = month.get("month");
  const std::int64_t year_number = year.get("year");
  const auto request = detail::specific_month_request(month_number, year_number);
  // A month outside 1..12 ends the query here with empty records: no page is fetched and
  // `save_and_return` is not run.
  if (!request)
    return Records{};
  return run_calendar_pipeline(*this, *request);
}

CalendarResult ForexFactory::get_specific_week(IntegerArgument month, IntegerArgument day,
                                               IntegerArgument year) const {
  const auto numbers = detail::week_numbers(month, day, year);
  const auto request = detail::specific_week_request(numbers.month, numbers.day, numbers.year);
  // As for a given month, only an out-of-range month stops here; an impossible day such as 40
  // still leads to a fetch.
  if (!request)
    return Records{};
  return run_calendar_pipeline(*this, *request);
}

// Uses the same name table as the page addresses, so 1 gives "jan" in lower case and 13 gives
// nothing. The view is copied into a string the caller owns.
std::optional<std::string> ForexFactory::month_to_string(IntegerArgument month) const {
  const auto name = detail::month_name(month.get("month"));
  if (!name)
    return std::nullopt;
  return std::string(*name);
}

}  // namespace kelo
