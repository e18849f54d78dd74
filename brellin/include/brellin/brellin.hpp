#pragma once

/// @file
/// @brief `Brellin`: the FX Street economic calendar, fetched through the scraping service.
///
/// @code
///   brellin::Brellin client(api_key);                 // times in Eastern Standard Time
///   brellin::WidgetEvents week = client.week();
///   client.set_timezone("Pacific Standard Time");      // stored as "Pacific%20Standard%20Time"
///   brellin::WidgetEvents march = client.range("20250301", "20250331");
/// @endcode
///
/// Network and service failures are never raised: they are reported as one line on standard
/// output and give an empty list. What is raised: `fxcore::ArgumentTypeError` for an argument of
/// the wrong kind, and, from `today` and `week` only, an error of the row parser (for instance
/// when the service sends JSON null in place of the page). An object is used from one thread at
/// a time. The API key never appears in any output.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brellin/export.hpp"
#include "fxcore/argument_type_error.hpp"
#include "fxcore/arguments.hpp"
#include "fxcore/calendar_event.hpp"
#include "fxcore/header_map.hpp"
#include "fxcore/messages.hpp"
#include "fxcore/record.hpp"
#include "fxcore/service_endpoint.hpp"

namespace brellin {

using fxcore::TextArgument;

/// @brief One calendar event of the widget: the eight texts "date", "currency", "country",
/// "country_code", "event", "actual", "consensus", "previous", in this order, never absent.
/// "date" reads "2025.01.06 08:30:00", or is empty when the row's date was missing or unreadable.
using WidgetEvent = fxcore::Record;
/// @brief The events of one query, in page order.
using WidgetEvents = std::vector<WidgetEvent>;

/// @brief Where the FX Street calendar widget is served: scheme and host, no trailing slash.
inline constexpr std::string_view widget_base_address = "https://calendar.fxstreet.com";

/// @brief The time zone a new client asks the widget for, its blanks already encoded.
inline constexpr std::string_view default_timezone = "Eastern%20Standard%20Time";

/// @brief Gives the local calendar date. A query reads it once.
using LocalClock = std::function<std::chrono::local_days()>;

/// @brief The date of the machine's local clock (the default `LocalClock`).
BRELLIN_API std::chrono::local_days local_date_today();

/// @brief The FX Street client: calendar events of the eight major currencies for a day, a week,
/// a month or a date range, with times shown in the chosen time zone.
class BRELLIN_API Brellin {
 public:
  /// @brief A client for `api_key`, asking the widget for times in `timezone`, which goes into
  /// the widget addresses exactly as given (blanks are not encoded here). Touches no network.
  explicit Brellin(TextArgument api_key, TextArgument timezone = default_timezone);

  /// @brief "USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD": the currencies whose events
  /// are kept. Fixed; there is no way to change it.
  const std::vector<std::string>& currency_list() const noexcept { return _currency_list; }

  /// @brief The time zone as it goes into the widget addresses.
  const std::string& timezone() const noexcept { return _timezone; }
  /// @brief Sets the time zone, writing each ordinary blank " " as "%20" (nothing else is
  /// encoded or decoded). A rejected value leaves the old one.
  void set_timezone(TextArgument timezone);

  /// @brief The API key.
  const std::string& api_key() const noexcept { return _api_key; }
  /// @brief Replaces the key and the whole header map with "Authorization": "Bearer <key>".
  /// A rejected key leaves both as they were.
  void set_api_key(TextArgument api_key);

  /// @brief The scraping-service endpoint this client's queries post to;
  /// `fxcore::default_service_endpoint` for a new client.
  const std::string& service_endpoint() const noexcept { return _service_endpoint; }
  /// @brief Points this client at another scraping-service endpoint: an "https" address, or an
  /// "http" one whose host is a loopback address (127.x.y.z, [::1], localhost), since the key
  /// would travel in the clear. Throws std::invalid_argument otherwise, keeping the old one.
  void set_service_endpoint(std::string_view endpoint);

  /// @brief Told about every message line this client's queries print, on the thread that runs
  /// the query, after the line reached standard output. None for a new client.
  const fxcore::MessageListener& message_listener() const noexcept { return _message_listener; }
  /// @brief Replaces the listener (an empty function removes it).
  void set_message_listener(fxcore::MessageListener listener) noexcept {
    _message_listener = std::move(listener);
  }

  /// @brief The events of the current calendar month by the local clock (first to last day).
  WidgetEvents month() const;
  /// @brief The events from `start_date` to `end_date`, eight-digit dates such as "20250305";
  /// both texts go into the address unchanged, whatever they hold.
  WidgetEvents range(TextArgument start_date, TextArgument end_date) const;
  /// @brief The widget's day view (the day is the widget's choice). An error of the row parser
  /// reaches the caller.
  WidgetEvents today() const;
  /// @brief The events of the day after the local date.
  WidgetEvents tomorrow() const;
  /// @brief The widget's week view. An error of the row parser reaches the caller.
  WidgetEvents week() const;
  /// @brief The events of the day before the local date.
  WidgetEvents yesterday() const;

  /// @name Rich events
  /// The same queries read straight into `fxcore::CalendarEvent`s (see
  /// `brellin::read_calendar_events` in brellin/calendar_events.hpp): the same rows, with all-day
  /// and tentative rows kept as such instead of made midnight, and the impact where the page has
  /// the volatility column. Failures are reported as the row queries report them, and give an
  /// empty list; nothing is raised but `fxcore::ArgumentTypeError`.
  /// @{
  [[nodiscard]] fxcore::CalendarEvents month_events() const;
  [[nodiscard]] fxcore::CalendarEvents range_events(TextArgument start_date,
                                                    TextArgument end_date) const;
  [[nodiscard]] fxcore::CalendarEvents today_events() const;
  [[nodiscard]] fxcore::CalendarEvents tomorrow_events() const;
  [[nodiscard]] fxcore::CalendarEvents week_events() const;
  [[nodiscard]] fxcore::CalendarEvents yesterday_events() const;
  /// @}

  /// @brief Replaces the source of the local date (an empty function restores the machine's
  /// clock). Lets a caller run the date windows on a fixed date.
  void set_clock(LocalClock clock);

 private:
  WidgetEvents fetch(TextArgument start_date, TextArgument end_date) const;
  fxcore::CalendarEvents fetch_events(TextArgument start_date, TextArgument end_date) const;
  fxcore::CalendarEvents view_events(const std::string& address) const;
  std::optional<std::string> get(TextArgument url) const;
  WidgetEvents process(std::optional<std::string> html,
                       std::chrono::year_month_day reference_date) const;
  std::string url(TextArgument start_date, TextArgument end_date) const;

  std::chrono::year_month_day local_date() const;

  std::string _api_key;
  fxcore::HeaderMap _headers;
  std::string _timezone;
  std::vector<std::string> _currency_list;
  std::string _service_endpoint;
  fxcore::MessageListener _message_listener;
  LocalClock clock_;
};

}  // namespace brellin
