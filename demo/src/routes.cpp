/*
 * Turns a web address into the kind of page it asks for and the dates that page covers, or into
 * nothing when it is not recognised. The address is first cut into host, path and query; path and
 * host then choose the page, and for calendar and widget pages the query parameters choose the
 * dates. Words such as "this" are resolved against the day the caller passes in, so no clock is
 * read and equal input gives an equal route. No state is kept between calls.
 */
#include "fxdemo/routes.hpp"

#include <charconv>
#include <string>

#include "dates.hpp"
#include "html_text.hpp"

namespace fxdemo {
namespace {

using detail::Date;

// The path and query are views into the address given to split_address, so that text must outlive
// this object. Both are empty when the address ends after the host.
struct Address {
  std::string host;  // lower case, without port
  std::string_view path;
  std::string_view query;
};

std::optional<Address> split_address(std::string_view url) {
  const std::string scheme = detail::lower_case(url.substr(0, url.find("://")));
  if (scheme != "https" && scheme != "http")
    return std::nullopt;
  std::string_view rest = url.substr(scheme.size() + 3);
  // The fragment goes first, so that a slash or question mark inside it is not taken for the start
  // of the path.
  rest = rest.substr(0, rest.find('#'));
  const auto path_at = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, path_at);
  // With user information present, the first colon could belong to a password, and the cut below
  // would then return the user name as the host.
  if (authority.find('@') != std::string_view::npos)
    return std::nullopt;
  Address address;
  address.host = detail::lower_case(authority.substr(0, authority.find(':')));
  if (path_at == std::string_view::npos)
    return address;
  rest = rest.substr(path_at);
  const auto query_at = rest.find('?');
  address.path = rest.substr(0, query_at);
  if (query_at != std::string_view::npos)
    address.query = rest.substr(query_at + 1);
  return address;
}

// The value of the first `name=` parameter of `query`.
std::optional<std::string_view> parameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const auto end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    const auto equals = pair.find('=');
    // The first match wins, even without a value: in "day&week=this", day is found and empty, not
    // absent. Values are returned as written, without percent-decoding.
    if (pair.substr(0, equals) == name) {
      return equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    }
    if (end == std::string_view::npos)
      break;
    query.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<unsigned> number(std::string_view digits, std::size_t most_digits) {
  if (digits.empty() || digits.size() > most_digits)
    return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

std::optional<Date> year_month_day_of(unsigned year, std::chrono::month month, unsigned day) {
  if (year < 1 || day < 1 || day > 31)
    return std::nullopt;
  // A day past the month's end (feb31) runs on into the next month.
  const Date first = std::chrono::year{static_cast<int>(year)} / month / 1;
  // For feb31.2026 this adds 30 days to 1 February and gives 3 March.
  return detail::add_days(first, static_cast<long>(day) - 1);
}

// "mar5.2026" (with a day) or "mar.2026" (without).
std::optional<Date> named_date(std::string_view text, bool with_day) {
  if (text.size() < 5)
    return std::nullopt;
  const auto month = detail::month_from_abbreviation(text.substr(0, 3));
  const auto dot = text.find('.', 3);
  if (!month || dot == std::string_view::npos)
    return std::nullopt;
  const auto year = number(text.substr(dot + 1), 4);
  if (!year)
    return std::nullopt;
  // The two forms do not stand in for each other: "mar5.2026" is refused here, and "mar.2026"
  // fails below because its day is empty.
  if (!with_day)
    return dot == 3 ? year_month_day_of(*year, *month, 1) : std::nullopt;
  const auto day = number(text.substr(3, dot - 3), 2);
  if (!day)
    return std::nullopt;
  return year_month_day_of(*year, *month, *day);
}

// "20260305".
std::optional<Date> compact_date(std::string_view text) {
  if (text.size() != 8)
    return std::nullopt;
  const auto year = number(text.substr(0, 4), 4);
  const auto month = number(text.substr(4, 2), 2);
  const auto day = number(text.substr(6, 2), 2);
  if (!year || !month || !day)
    return std::nullopt;
  const Date date = std::chrono::year{static_cast<int>(*year)} / std::chrono::month{*month} /
                    std::chrono::day{*day};
  // Unlike named_date, an impossible day such as 20260231 is refused, not carried into the next
  // month.
  if (!date.ok())
    return std::nullopt;
  return date;
}

PageRoute period(Date first, Date last) {
  return PageRoute{PageKind::calendar, first, last};
}

PageRoute week_of(Date day) {
  const Date sunday = detail::week_start(day);
  return period(sunday, detail::add_days(sunday, 6));
}

PageRoute month_of(Date day) {
  return period(detail::month_first(day), detail::month_last(day));
}

// The parameters are tried in the order day, week, month, and the first one present decides:
// "day=x&week=this" gives nothing, because a bad day does not fall through to the week. Only an
// empty query means the current week.
std::optional<PageRoute> calendar_route(std::string_view query, Date today) {
  if (const auto word = parameter(query, "day")) {
    if (*word == "today")
      return period(today, today);
    if (*word == "tomorrow")
      return period(detail::add_days(today, 1), detail::add_days(today, 1));
    if (*word == "yesterday") {
      return period(detail::add_days(today, -1), detail::add_days(today, -1));
    }
    if (const auto day = named_date(*word, true))
      return period(*day, *day);
    return std::nullopt;
  }
  if (const auto word = parameter(query, "week")) {
    if (*word == "this")
      return week_of(today);
    if (*word == "next")
      return week_of(detail::add_days(today, 7));
    if (const auto day = named_date(*word, true))
      return week_of(*day);
    return std::nullopt;
  }
  if (const auto word = parameter(query, "month")) {
    if (*word == "this")
      return month_of(today);
    // Steps from the month's last day to the first of the next, so 31 January leads to February
    // and December to January.
    if (*word == "next")
      return month_of(detail::add_days(detail::month_last(today), 1));
    if (const auto first = named_date(*word, false))
      return month_of(*first);
    return std::nullopt;
  }
  if (query.empty())
    return week_of(today);
  return std::nullopt;
}

std::optional<PageRoute> widget_route(std::string_view query, Date today) {
  const auto view = parameter(query, "view");
  if (!view)
    return std::nullopt;
  PageRoute route{PageKind::widget, today, today};
  if (*view == "day") {
    route.volatility = true;
    return route;
  }
  if (*view == "week") {
    route.first = detail::week_start(today);
    route.last = detail::add_days(route.first, 6);
    return route;
  }
  if (*view != "range")
    return std::nullopt;
  const auto start = parameter(query, "start");
  const auto end = parameter(query, "end");
  if (!start || !end)
    return std::nullopt;
  const auto first = compact_date(*start);
  const auto last = compact_date(*end);
  if (!first || !last)
    return std::nullopt;
  // Both ends count, so the difference is one less than the number of days: the 1st to the 7th
  // differ by 6 but cover 7 days.
  if (detail::day_number(*last) - detail::day_number(*first) >= longest_widget_range) {
    return std::nullopt;
  }
  route.first = *first;
  route.last = *last;
  return route;
}

bool is_forex_factory(std::string_view host) {
  // The leading dot admits subdomains but not a longer name that merely ends in the same letters.
  return host == "forexfactory.com" || host.ends_with(".forexfactory.com");
}

}  // namespace

std::optional<PageRoute> route_address(std::string_view url, std::chrono::year_month_day today) {
  const auto address = split_address(url);
  if (!address || !today.ok())
    return std::nullopt;
  // Matched before the host check and in either letter case, so the widget is served for any host;
  // the paths below are case-sensitive.
  if (detail::lower_case(address->path) == "/eventdatewidget/getmini") {
    return widget_route(address->query, today);
  }
  if (!is_forex_factory(address->host))
    return std::nullopt;
  if (address->path == "/calendar")
    return calendar_route(address->query, today);
  if (address->path == "/news" || address->path == "/news/") {
    return PageRoute{PageKind::news_list, today, today};
  }
  return PageRoute{PageKind::news_item, today, today};
}

}  // namespace fxdemo
