/*
 * Turns dates into English names and back without using the locale. The name tables are indexed by
 * the numbers `std::chrono` gives, so their order matters. Reading the local clock is separate
 * from the lookups, which depend only on their arguments.
 */
#include "dates.hpp"

#include <array>
#include <ctime>

#include "ascii.hpp"

namespace fxdemo::detail {
namespace {

constexpr std::array<std::string_view, 7> short_weekdays = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> long_weekdays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> short_months = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// `c_encoding` counts from Sunday as 0 to Saturday as 6, the order of both weekday tables.
unsigned weekday_index(Date date) noexcept {
  return std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding();
}

using fxcore::ascii::to_lower;

}  // namespace

std::string_view weekday_abbreviation(Date date) noexcept {
  return short_weekdays[weekday_index(date)];
}

std::string_view weekday_name(Date date) noexcept {
  return long_weekdays[weekday_index(date)];
}

std::string_view month_abbreviation(std::chrono::month month) noexcept {
  // Maps January (1) to 12 % 12 = 0 and December (12) to 23 % 12 = 11. Month 0 also lands on 11,
  // so the index stays within the table.
  return short_months[(static_cast<unsigned>(month) + 11) % 12];
}

std::optional<std::chrono::month> month_from_abbreviation(std::string_view name) noexcept {
  // Keeps the three character reads below within `name`.
  if (name.size() != 3)
    return std::nullopt;
  for (unsigned index = 0; index < short_months.size(); ++index) {
    const std::string_view candidate = short_months[index];
    if (to_lower(name[0]) == to_lower(candidate[0]) &&
        to_lower(name[1]) == to_lower(candidate[1]) &&
        to_lower(name[2]) == to_lower(candidate[2])) {
      return std::chrono::month{index + 1};
    }
  }
  return std::nullopt;
}

Date local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // `tm_year` counts from 1900 and `tm_mon` from 0.
  return std::chrono::year{local.tm_year + 1900} /
         std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace fxdemo::detail
