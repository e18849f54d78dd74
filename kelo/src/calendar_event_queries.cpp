// The rich-event queries: the same page requests as the record queries, one fetch and one tree
// each, read into rich events dated within the period asked for.

#include <algorithm>
#include <chrono>
#include <ctime>

#include "calendar_events_reader.hpp"
#include "calendar_requests.hpp"
#include "console.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"

namespace kelo {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Counting in sys_days carries over month and year ends: January 31 plus 1 gives February 1.
year_month_day add_days(year_month_day date, long count) {
  return year_month_day{sys_days{date} + days{count}};
}

// A year a calendar can name; the queries take any integer.
std::chrono::year clamped_year(std::int64_t year) {
  // Clamped while still 64 bits wide, so a huge year becomes 9999 instead of changing value in the
  // cast to int.
  return std::chrono::year{static_cast<int>(std::clamp<std::int64_t>(year, 1, 9999))};
}

fxcore::CalendarEvents read_page(const ForexFactory& client, const detail::CalendarRequest& request,
                                 year_month_day reference_day) {
  // Declared first so that it lives through both the fetch and the reading of the page.
  const fxcore::MessageScope messages(client.message_listener());
  const fxcore::html::Document soup = detail::fetch_calendar_tree(client, request.address);
  // The address that was requested is also the base for the page's relative links.
  return detail::read_calendar_events(soup, reference_day, request.address);
}

}  // namespace

year_month_day local_today() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct rather than a shared one. Its years count from 1900 and
  // its months from 0, so tm_year 125 with tm_mon 0 is January 2025.
  std::tm local{};
  localtime_r(&now, &local);
  return year_month_day{std::chrono::year{local.tm_year + 1900},
                        std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                        std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

fxcore::CalendarEvents ForexFactory::get_today_events(year_month_day today) const {
  // Only 1 and -1 move the reference day; any other shift leaves it at today.
  const long offset = shift == 1 ? 1 : shift == -1 ? -1 : 0;
  return read_page(*this, detail::today_request(*this), add_days(today, offset));
}

fxcore::CalendarEvents ForexFactory::get_week_events(year_month_day today) const {
  // Any shift other than 0 puts the reference day 7 days ahead.
  return read_page(*this, detail::week_request(*this), add_days(today, shift == 0 ? 0 : 7));
}

fxcore::CalendarEvents ForexFactory::get_month_events(year_month_day today) const {
  using std::chrono::months;
  // Months are added to the first, a day that exists in each month; adding one to January 31 would
  // give an invalid February 31.
  const year_month_day first = today.year() / today.month() / 1;
  const year_month_day month = shift == 0 ? first : first + months{1};
  // The 15th lies close to every day of the month and its neighbours, so rows across a year end
  // get the right year: against January 15, "Dec 31" is 15 days back and falls in the year before.
  return read_page(*this, detail::month_request(*this), month.year() / month.month() / 15);
}

fxcore::CalendarEvents ForexFactory::get_specific_month_events(IntegerArgument month,
                                                               IntegerArgument year) const {
  const std::int64_t month_number = month.get("month");
  const std::int64_t year_number = year.get("year");
  const auto request = detail::specific_month_request(month_number, year_number);
  // Without a request nothing is fetched and the list is empty.
  if (!request)
    return {};
  const std::chrono::month named{static_cast<unsigned>(month_number)};
  return read_page(*this, *request, clamped_year(year_number) / named / 15);
}

fxcore::CalendarEvents ForexFactory::get_specific_week_events(IntegerArgument month,
                                                              IntegerArgument day,
                                                              IntegerArgument year) const {
  const auto numbers = detail::week_numbers(month, day, year);
  const auto request = detail::specific_week_request(numbers.month, numbers.day, numbers.year);
  if (!request)
    return {};
  // The day is not checked against the month ("feb31" is asked for as it is): count on from
  // the first of the month.
  const year_month_day first =
      clamped_year(numbers.year) / std::chrono::month{static_cast<unsigned>(numbers.month)} / 1;
  // Day 31 of February 2025 counts 30 days on from February 1, giving March 3. The clamp holds
  // extreme day numbers to 400 days either way, so the date sum stays in range.
  return read_page(
      *this, *request,
      add_days(first, static_cast<long>(std::clamp<std::int64_t>(numbers.day - 1, -400, 400))));
}

}  // namespace kelo
