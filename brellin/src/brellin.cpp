/*
 * Turns a request for a day, week, month or date range into one post to the scraping service and
 * reads the returned widget page into rows or rich events. Calls based on dates go through `fetch`
 * or `fetch_events`, while the day and week views build their address directly. Both kinds meet in
 * `get`, which prints a failure and gives an empty page for it, and passes on an absent value only
 * when the reply reader returns one. A reference date travels with the page, since its rows are
 * dated relative to it.
 */
#include "brellin/brellin.hpp"
#include "brellin/calendar_events.hpp"

#include <ctime>
#include <exception>
#include <utility>

#include "console.hpp"
#include "date_window.hpp"
#include "event_rows.hpp"
#include "service/endpoint.hpp"
#include "service/exchange.hpp"
#include "widget_address.hpp"
#include "widget_reply.hpp"

namespace brellin {

using namespace std::chrono;

namespace {

constexpr std::int64_t service_timeout_seconds = 30;
constexpr std::string_view service_tag = "body";

}  // namespace

local_days local_date_today() {
  const std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // `tm_year` counts from 1900 and `tm_mon` from 0, so 125 and 2 become March 2025.
  return local_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

// `_headers` is built from the `_api_key` member, not the argument, so `_api_key` must stay
// declared before it in the class.
Brellin::Brellin(TextArgument api_key, TextArgument timezone)
    : _api_key(api_key.get("api_key")),
      _headers(fxcore::bearer_headers(_api_key)),
      _timezone(timezone.get("timezone")),
      _currency_list{"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"},
      _service_endpoint(fxcore::default_service_endpoint) {}

void Brellin::set_timezone(TextArgument timezone) {
  const std::string_view value = timezone.get("timezone");
  std::string _temp;
  _temp.reserve(value.size());
  // "Pacific Standard Time" grows from 21 to 25 characters here. A "%20" already in the value
  // passes through unchanged, so encoding twice does no harm.
  for (const char c : value) {
    if (c == ' ') {
      _temp.append("%20");
    } else {
      _temp.push_back(c);
    }
  }
  _timezone = std::move(_temp);
}

void Brellin::set_api_key(TextArgument api_key) {
  std::string key(api_key.get("api_key"));
  // The headers are built before either member changes, so a throw here cannot leave a new key
  // beside old headers.
  fxcore::HeaderMap headers = fxcore::bearer_headers(key);
  _api_key = std::move(key);
  _headers = std::move(headers);
}

void Brellin::set_service_endpoint(std::string_view endpoint) {
  fxcore::check_service_endpoint(endpoint);
  _service_endpoint = std::string(endpoint);
}

void Brellin::set_clock(LocalClock clock) {
  clock_ = std::move(clock);
}

year_month_day Brellin::local_date() const {
  return year_month_day{clock_ ? clock_() : local_date_today()};
}

WidgetEvents Brellin::month() const {
  const DateWindow window = month_window(local_date());
  return fetch(eight_digit_date(window.first), eight_digit_date(window.last));
}

WidgetEvents Brellin::range(TextArgument start_date, TextArgument end_date) const {
  return fetch(start_date, end_date);
}

WidgetEvents Brellin::today() const {
  const fxcore::MessageScope messages(_message_listener);
  // Opened before the fetch so that lines printed by `get` and by the parser both reach the
  // listener.
  const year_month_day reference = local_date();
  return process(get(day_view_address(_timezone)), reference);
}

WidgetEvents Brellin::tomorrow() const {
  // One day serves as both ends of the range: on 5 March 2025 both are "20250306".
  const std::string tomorrow_str = eight_digit_date(add_days(local_date(), 1));
  return fetch(tomorrow_str, tomorrow_str);
}

WidgetEvents Brellin::week() const {
  const fxcore::MessageScope messages(_message_listener);
  const year_month_day reference = local_date();
  return process(get(week_view_address(_timezone)), reference);
}

WidgetEvents Brellin::yesterday() const {
  const std::string yesterday_str = eight_digit_date(add_days(local_date(), -1));
  return fetch(yesterday_str, yesterday_str);
}

WidgetEvents Brellin::fetch(TextArgument start_date, TextArgument end_date) const {
  // Both arguments are read outside the try block, so an argument of the wrong kind reaches the
  // caller instead of becoming a printed line.
  const std::string_view start = start_date.get("start_date");
  const std::string_view end = end_date.get("end_date");
  const fxcore::MessageScope messages(_message_listener);
  try {
    const auto window_reference = range_reference_date(start, end);
    // The range texts are free-form, so they may yield no reference date; today's local date then
    // stands in.
    const year_month_day reference = window_reference ? *window_reference : local_date();
    // An absent page makes `process` throw, which the handler below turns into a printed line and
    // an empty list. `today` and `week` have no such handler.
    return process(get(url(start, end)), reference);
  } catch (const std::exception& error) {
    fxcore::print_line(std::string("Error fetching data: ") + error.what());
    return {};
  }
}

fxcore::CalendarEvents Brellin::month_events() const {
  const DateWindow window = month_window(local_date());
  return fetch_events(eight_digit_date(window.first), eight_digit_date(window.last));
}

fxcore::CalendarEvents Brellin::range_events(TextArgument start_date, TextArgument end_date) const {
  return fetch_events(start_date, end_date);
}

fxcore::CalendarEvents Brellin::today_events() const {
  return view_events(day_view_address(_timezone));
}

fxcore::CalendarEvents Brellin::tomorrow_events() const {
  const std::string tomorrow_str = eight_digit_date(add_days(local_date(), 1));
  return fetch_events(tomorrow_str, tomorrow_str);
}

fxcore::CalendarEvents Brellin::week_events() const {
  return view_events(week_view_address(_timezone));
}

fxcore::CalendarEvents Brellin::yesterday_events() const {
  const std::string yesterday_str = eight_digit_date(add_days(local_date(), -1));
  return fetch_events(yesterday_str, yesterday_str);
}

fxcore::CalendarEvents Brellin::view_events(const std::string& address) const {
  const fxcore::MessageScope messages(_message_listener);
  // Read before the request, so a fetch that runs past midnight keeps the date on which it was
  // asked.
  const year_month_day reference = local_date();
  const std::optional<std::string> html = get(address);
  // An absent page is handled here rather than in `process`, so this path gives an empty list
  // where `today` and `week` would throw.
  return html ? read_calendar_events(*html, _currency_list, reference) : fxcore::CalendarEvents{};
}

fxcore::CalendarEvents Brellin::fetch_events(TextArgument start_date, TextArgument end_date) const {
  const std::string_view start = start_date.get("start_date");
  const std::string_view end = end_date.get("end_date");
  const fxcore::MessageScope messages(_message_listener);
  try {
    const auto window_reference = range_reference_date(start, end);
    const year_month_day reference = window_reference ? *window_reference : local_date();
    const std::optional<std::string> html = get(url(start, end));
    return html ? read_calendar_events(*html, _currency_list, reference) : fxcore::CalendarEvents{};
  } catch (const std::exception& error) {
    fxcore::print_line(std::string("Error fetching data: ") + error.what());
    return {};
  }
}

std::optional<std::string> Brellin::get(TextArgument url) const {
  const std::string_view page_url = url.get("url");
  try {
    const fxcore::ServiceReply reply = fxcore::post_to_service(
        _service_endpoint, _headers, page_url, service_timeout_seconds, service_tag);
    if (reply.status != 200) {
      fxcore::print_line("Error fetching HTML content: " + std::to_string(reply.status));
      // Empty text, not an absent value: after a 503, `today` prints this line and parses an empty
      // page instead of throwing.
      return std::string();
    }
    // Inside the try block, so an exception from reading the reply is reported like a failed post.
    return read_widget_reply(reply.body);
  } catch (const std::exception& error) {
    fxcore::print_line(std::string("An error occurred: ") + error.what());
    return std::string();
  }
}

WidgetEvents Brellin::process(std::optional<std::string> html,
                              year_month_day reference_date) const {
  if (!html)
    throw fxcore::ArgumentTypeError("html", "text", "absent");
  // `html` is this call's own copy, so its text can be handed to the parser without copying the
  // page again.
  return parse_widget_rows(std::move(*html), _currency_list, reference_date);
}

std::string Brellin::url(TextArgument start_date, TextArgument end_date) const {
  // `_timezone` goes in as stored, so its blanks must already be encoded by `set_timezone` or by
  // the constructor's caller.
  return range_view_address(start_date.get("start_date"), end_date.get("end_date"), _timezone);
}

}  // namespace brellin
