// The calendar queries: each builds one page address, then fetches, parses and packages it.

#include <array>
#include <string>
#include <string_view>

#include "html/document.hpp"
#include "kelo/kelo.hpp"

namespace kelo {
namespace {

// "Daily", "Weekly", "Monthly": the period labels that end up in CSV file names.
constexpr std::string_view daily = "Daily";
constexpr std::string_view weekly = "Weekly";
constexpr std::string_view monthly = "Monthly";

std::string_view next_or_this(std::int64_t shift) noexcept {
  return shift == 0 ? "this" : "next";
}

// Fetch, build the tree, parse, package: the road every query takes once its address is known.
CalendarResult run_calendar_pipeline(const ForexFactory& client, const std::string& address,
                                     std::string_view data_type) {
  const std::string page = ForexFactory::get_html_content(address, client.headers);
  const fxcore::html::Document soup(page);
  return client.save_and_return(client.parse_soup_data(soup), data_type);
}

}  // namespace

CalendarResult ForexFactory::get_today() const {
  const std::string_view word = shift == 1 ? "tomorrow" : shift == -1 ? "yesterday" : "today";
  return run_calendar_pipeline(*this, base_url + "/calendar?day=" + std::string(word), daily);
}

CalendarResult ForexFactory::get_week() const {
  return run_calendar_pipeline(
      *this, base_url + "/calendar?week=" + std::string(next_or_this(shift)), weekly);
}

CalendarResult ForexFactory::get_month() const {
  return run_calendar_pipeline(
      *this, base_url + "/calendar?month=" + std::string(next_or_this(shift)), monthly);
}

CalendarResult ForexFactory::get_specific_month(IntegerArgument month, IntegerArgument year) const {
  const std::int64_t month_number = month.get("month");
  const std::int64_t year_number = year.get("year");
  const auto name = month_to_string(month_number);
  if (!name)
    return Records{};
  const std::string address = std::string(forex_factory_base_address) + "/calendar?month=" + *name +
                              "." + std::to_string(year_number);
  return run_calendar_pipeline(*this, address, monthly);
}

CalendarResult ForexFactory::get_specific_week(IntegerArgument month, IntegerArgument day,
                                               IntegerArgument year) const {
  const std::int64_t month_number = month.get("month");
  const std::int64_t day_number = day.get("day");
  const std::int64_t year_number = year.get("year");
  const auto name = month_to_string(month_number);
  if (!name)
    return Records{};
  const std::string address = std::string(forex_factory_base_address) + "/calendar?week=" + *name +
                              std::to_string(day_number) + "." + std::to_string(year_number);
  return run_calendar_pipeline(*this, address, weekly);
}

std::optional<std::string> ForexFactory::month_to_string(IntegerArgument month) const {
  static constexpr std::array<std::string_view, 12> names = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::int64_t number = month.get("month");
  if (number < 1 || number > 12)
    return std::nullopt;
  return std::string(names[static_cast<std::size_t>(number - 1)]);
}

}  // namespace kelo
