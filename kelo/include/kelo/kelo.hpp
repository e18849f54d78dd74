#pragma once

/// @file
/// @brief `ForexFactory`: the Forex Factory economic calendar and news, fetched through the
/// scraping service.
///
/// @code
///   kelo::ForexFactory client(api_key);
///   auto week = std::get<kelo::Records>(client.get_week());
///   client.use_json = false;
///   auto table = std::get<kelo::RecordTable>(client.get_month());
/// @endcode
///
/// Network and page-structure problems are never raised: they are reported as one line on
/// standard output and give an empty result. What is raised: `ArgumentTypeError` for an argument
/// of the wrong kind, and the errors of the packaging and news operations (kelo/errors.hpp).
/// An object is used from one thread at a time.

#include <chrono>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "fxcore/arguments.hpp"
#include "fxcore/header_map.hpp"
#include "fxcore/messages.hpp"
#include "fxcore/record.hpp"
#include "fxcore/service_endpoint.hpp"
#include "fxcore/value.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/errors.hpp"
#include "kelo/export.hpp"
#include "kelo/record_table.hpp"

namespace kelo {

using fxcore::FlagArgument;
using fxcore::HeaderMap;
using fxcore::IntegerArgument;
using fxcore::TextArgument;
using fxcore::TextList;

/// @brief One calendar row: "Date", "Time", "Currency", "Name", "Actual", "Forecast",
/// "Previous", in this order. The figures are the integer 0 when the row has no such cell and a
/// floating value when it has one; "Time" may be absent.
using EventRecord = Record;
/// @brief One news story: "Title", "Link".
using StoryRecord = Record;
/// @brief The details of one news item: "Title" (text), "Link" (list of texts).
using NewsItemDetails = Record;

/// @brief A result in one of the two output modes: records with `use_json` set, a table without.
using CalendarResult = std::variant<Records, RecordTable>;
/// @brief The result of `news_event_info`: one details record, or a table.
using NewsItemResult = std::variant<NewsItemDetails, RecordTable>;

/// @brief A date and time of day, as `convert_to_datetime` gives it (always 1 January 1900).
struct DateTime {
  int year = 1900;
  unsigned month = 1;
  unsigned day = 1;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  /// @brief "1900-01-01 08:30:00".
  friend std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    const char fill = out.fill('0');
    out << std::setw(4) << value.year << '-' << std::setw(2) << value.month << '-' << std::setw(2)
        << value.day << ' ' << std::setw(2) << value.hour << ':' << std::setw(2) << value.minute
        << ':' << std::setw(2) << value.second;
    out.fill(fill);
    return out;
  }
};

/// @brief The Forex Factory base address, the initial `base_url`.
inline constexpr std::string_view forex_factory_base_address = "https://www.forexfactory.com";

/// @brief The Forex Factory client.
class KELO_API ForexFactory {
 public:
  /// @brief A client for `api_key`. `shift` selects the period of the relative queries (1 and -1:
  /// tomorrow and yesterday for the day; 0: this week or month, else the next); `use_json`
  /// selects records (set) or tables (clear). Touches no network.
  explicit ForexFactory(TextArgument api_key, IntegerArgument shift = 0,
                        FlagArgument use_json = true);

  /// @brief The API key.
  const std::string& api_key() const noexcept { return api_key_; }
  /// @brief Replaces the key and the whole `headers` map with "Authorization": "Bearer <key>".
  /// A rejected key leaves key and headers as they were.
  void set_api_key(TextArgument api_key);

  /// @brief Request headers for the scraping service.
  HeaderMap headers;
  /// @brief Period selector of `get_today`, `get_week` and `get_month`.
  std::int64_t shift = 0;
  /// @brief Prefix of the relative calendar addresses and of the news address.
  std::string base_url;
  /// @brief Output mode: records when set, `RecordTable`s when clear.
  bool use_json = true;

  /// @brief Sets `shift` by the integer rule (any number, truncated toward zero).
  void set_shift(IntegerArgument value) { shift = value.get("shift"); }
  /// @brief Sets `use_json` by the truth value of `value`.
  void set_use_json(FlagArgument value) noexcept { use_json = value.get(); }

  /// @brief The scraping-service endpoint this client's queries post to;
  /// `fxcore::default_service_endpoint` for a new client.
  const std::string& service_endpoint() const noexcept { return service_endpoint_; }
  /// @brief Points this client at another scraping-service endpoint: an "https" address, or an
  /// "http" one whose host is a loopback address (127.x.y.z, [::1], localhost), since the key
  /// would travel in the clear. Throws std::invalid_argument otherwise, keeping the old one.
  void set_service_endpoint(std::string_view endpoint);

  /// @brief Told about every message line this client's operations print, on the thread that
  /// runs the operation, after the line reached standard output. None for a new client.
  const fxcore::MessageListener& message_listener() const noexcept { return message_listener_; }
  /// @brief Replaces the listener (an empty function removes it).
  void set_message_listener(fxcore::MessageListener listener) noexcept {
    message_listener_ = std::move(listener);
  }

  /// @brief Fetches `url_endpoint` through the scraping service at
  /// `fxcore::default_service_endpoint`; the page text, or the empty text after a failure that
  /// has been printed.
  static std::string get_html_content(std::string_view url_endpoint, const HeaderMap& headers,
                                      IntegerArgument timeout = 30, TextArgument tag = "body");
  /// @brief Fetches `url_endpoint` as `get_html_content` does, through this client's service
  /// endpoint with its `headers`, telling this client's listener. The queries fetch this way.
  std::string get_page(std::string_view url_endpoint, IntegerArgument timeout = 30,
                       TextArgument tag = "body") const;

  /// @brief Today's calendar (tomorrow's for `shift` 1, yesterday's for -1).
  CalendarResult get_today() const;
  /// @brief This week's calendar (`shift` 0) or next week's.
  CalendarResult get_week() const;
  /// @brief This month's calendar (`shift` 0) or next month's.
  CalendarResult get_month() const;
  /// @brief The calendar of `month` (1..12) of `year`; an empty list, without any fetch, for
  /// another month number.
  CalendarResult get_specific_month(IntegerArgument month, IntegerArgument year) const;
  /// @brief The calendar of the week of `day` `month` `year`; an empty list, without any fetch,
  /// for a month number outside 1..12.
  CalendarResult get_specific_week(IntegerArgument month, IntegerArgument day,
                                   IntegerArgument year) const;
  /// @brief "jan" .. "dec" for 1..12, nothing otherwise.
  std::optional<std::string> month_to_string(IntegerArgument month) const;

  /// @name Rich events (kelo/calendar_events.hpp)
  /// The same pages as the queries above, fetched once and read into `fxcore::CalendarEvent`s
  /// (impact, the page's figure texts, marks, identity). `today` is the date the relative
  /// periods are counted from; it gives the page's days their year. Failures are reported as
  /// above and give an empty list.
  /// @{
  /// @brief Today's events (tomorrow's for `shift` 1, yesterday's for -1).
  [[nodiscard]] fxcore::CalendarEvents get_today_events(
      std::chrono::year_month_day today = local_today()) const;
  /// @brief This week's events (`shift` 0) or next week's.
  [[nodiscard]] fxcore::CalendarEvents get_week_events(
      std::chrono::year_month_day today = local_today()) const;
  /// @brief This month's events (`shift` 0) or next month's.
  [[nodiscard]] fxcore::CalendarEvents get_month_events(
      std::chrono::year_month_day today = local_today()) const;
  /// @brief The events of `month` (1..12) of `year`; an empty list, without any fetch, for
  /// another month number.
  [[nodiscard]] fxcore::CalendarEvents get_specific_month_events(IntegerArgument month,
                                                                 IntegerArgument year) const;
  /// @brief The events of the week of `day` `month` `year`; an empty list, without any fetch,
  /// for a month number outside 1..12.
  [[nodiscard]] fxcore::CalendarEvents get_specific_week_events(IntegerArgument month,
                                                                IntegerArgument day,
                                                                IntegerArgument year) const;
  /// @}

  /// @brief Packages calendar records by `use_json`: the records (with empty "Date" and "Time"
  /// texts filled from the record above when `update_empty_date` is set), or a table (also
  /// written to "<first Date> - <data_type> KELO Data.csv" when `save_to_csv` is set).
  CalendarResult save_and_return(Records event_data, TextArgument data_type,
                                 FlagArgument update_empty_date = false,
                                 FlagArgument save_to_csv = false) const;

  /// @brief The event records of a calendar page's HTML text; prints warnings for a page without
  /// the expected structure and returns what it found (possibly nothing).
  [[nodiscard]] Records parse_soup_data(std::string_view html) const;

  /// @brief A calendar figure such as "0.3%" or "1.2M" as a number; 0.0 when unreadable.
  double convert_to_float(TextArgument value) const;
  /// @brief A time such as "8:30am" or "14:00" on 1 January 1900; nothing when unreadable.
  std::optional<DateTime> convert_to_datetime(TextArgument time_str) const;

  /// @brief The current news stories; in table mode also written to "KELO News Stories.csv".
  CalendarResult get_news_stories() const;
  /// @brief The title and links of the news item at `url`.
  NewsItemResult news_event_info(std::string_view url) const;

 private:
  std::string api_key_;
  std::string service_endpoint_;
  fxcore::MessageListener message_listener_;
};

}  // namespace kelo
