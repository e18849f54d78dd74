#pragma once

/// @file
/// @brief `CalendarEvent`: one release of an economic calendar, as a trader reads it, whichever
/// site listed it.
///
/// The records of the calendar queries keep the pages' historical shape (figures as numbers, 0
/// for an empty cell). A `CalendarEvent` keeps what the page actually says: the figure texts with
/// their units, empty when the page has none, the impact level, the better/worse mark, and the
/// event's identity. Times are the page's own wall-clock times; the zone they are in is a setting
/// of whoever reads the page (see `CalendarEvent::local_start`).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxcore {

/// @brief The site an event was read from.
enum class EventSource : std::uint8_t { forex_factory, fx_street };

/// @brief How strongly a release is expected to move the market, as the site marks it.
enum class Impact : std::uint8_t {
  unknown,       ///< the row carries no mark the reader knows
  non_economic,  ///< holidays, speeches without data
  low,
  medium,
  high,
};

/// @brief The site's verdict on a released figure against its forecast.
enum class Outcome : std::uint8_t { none, better, worse };

/// @brief One figure of an event: the page's text and, where the text reads as one, its number.
struct Figure {
  /// @brief As the page writes it, with its unit ("0.4%", "137K", "-2.1B"); empty when the cell
  /// is empty (not released yet, or none published).
  std::string text;
  /// @brief The number the text reads as, without its unit ("137K" gives 137); absent when the
  /// text is empty or not a number. Never a made-up 0.
  std::optional<double> value;
  /// @brief The unit written after the number ("%", "K", "M", "B", "T", ...); empty for none.
  std::string unit;
  /// @brief The page's better/worse mark on this figure, if any.
  Outcome mark = Outcome::none;

  /// @brief True when the page gave no figure.
  [[nodiscard]] bool empty() const noexcept { return text.empty(); }
  friend bool operator==(const Figure&, const Figure&) = default;
};

/// @brief One calendar event with everything the page says about it.
struct CalendarEvent {
  EventSource source = EventSource::forex_factory;
  /// @brief The page's own event id; empty when the row carries none.
  std::string id;
  /// @brief The day the event is listed on, year resolved; absent when the page gave no date.
  std::optional<std::chrono::year_month_day> date;
  /// @brief The clock time in the page's time zone; absent for all-day, tentative and undated
  /// events.
  std::optional<std::chrono::minutes> time_of_day;
  /// @brief The page's time text as shown ("8:30am", "All Day", "Tentative", "Day 1"); for a row
  /// whose time cell was empty, the time carried from the row above.
  std::string time_text;
  /// @brief Three-letter currency code ("USD").
  std::string currency;
  /// @brief Country code where the site gives one ("US"); empty otherwise.
  std::string country_code;
  /// @brief The event's name as the page writes it ("CPI m/m").
  std::string name;
  Impact impact = Impact::unknown;
  Figure actual;
  /// @brief The forecast (Forex Factory) or consensus (FX Street).
  Figure forecast;
  Figure previous;
  /// @brief What the previous figure was revised from ("0.3%"); empty when not revised.
  std::string previous_revised_from;
  /// @brief The address of the event's detail page or history, absolute; empty when none.
  std::string detail_url;

  /// @brief The start in the page's wall-clock time: date plus time of day; absent without both.
  [[nodiscard]] std::optional<std::chrono::local_seconds> local_start() const {
    if (!date || !date->ok() || !time_of_day)
      return std::nullopt;
    return std::chrono::local_days(*date) + std::chrono::seconds(*time_of_day);
  }

  friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

/// @brief How an event's time reads.
enum class Timing : std::uint8_t {
  clock,      ///< a clock time (`time_of_day` holds it)
  all_day,    ///< the whole day: "All Day" (Forex Factory), "24h" (FX Street)
  tentative,  ///< a time not fixed yet: "Tentative", "n/a" (FX Street)
  untimed,    ///< anything else without a clock time ("Day 1", "9th-14th", no time at all)
};

/// @brief How `event`'s time reads: a clock time when it has `time_of_day`, else what its time
/// text says. An all-day or tentative event is never a release at midnight.
[[nodiscard]] inline Timing timing(const CalendarEvent& event) noexcept {
  if (event.time_of_day)
    return Timing::clock;
  const auto is = [&event](std::string_view word) {
    if (event.time_text.size() != word.size())
      return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = event.time_text[i];
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i])
        return false;
    }
    return true;
  };
  if (is("all day") || is("24h"))
    return Timing::all_day;
  if (is("tentative") || is("n/a"))
    return Timing::tentative;
  return Timing::untimed;
}

/// @brief The events of one query, in page order.
using CalendarEvents = std::vector<CalendarEvent>;

/// @brief "forex_factory" or "fx_street": a stable name for files, databases and JSON.
[[nodiscard]] constexpr std::string_view to_string(EventSource source) noexcept {
  return source == EventSource::fx_street ? "fx_street" : "forex_factory";
}

/// @brief "unknown", "non_economic", "low", "medium" or "high": a stable name for files,
/// databases and JSON.
[[nodiscard]] constexpr std::string_view to_string(Impact impact) noexcept {
  switch (impact) {
    case Impact::non_economic:
      return "non_economic";
    case Impact::low:
      return "low";
    case Impact::medium:
      return "medium";
    case Impact::high:
      return "high";
    case Impact::unknown:
      break;
  }
  return "unknown";
}

/// @brief "none", "better" or "worse".
[[nodiscard]] constexpr std::string_view to_string(Outcome outcome) noexcept {
  return outcome == Outcome::better ? "better" : outcome == Outcome::worse ? "worse" : "none";
}

/// @brief The impact named by `text` as `to_string` writes it; `Impact::unknown` otherwise.
[[nodiscard]] constexpr Impact impact_from_string(std::string_view text) noexcept {
  for (Impact impact : {Impact::non_economic, Impact::low, Impact::medium, Impact::high})
    if (to_string(impact) == text)
      return impact;
  return Impact::unknown;
}

/// @brief The identity of an event across refreshes: the source plus the page's event id where
/// there is one, else the source plus date, currency and name. Two readings of the same release
/// have the same key; the key is plain text, fit for a database column.
[[nodiscard]] inline std::string event_key(const CalendarEvent& event) {
  std::string key(to_string(event.source));
  key += '|';
  if (!event.id.empty()) {
    key += "id:";
    key += event.id;
    return key;
  }
  if (event.date && event.date->ok()) {
    char day[16];
    const auto year = static_cast<int>(event.date->year());
    const auto month = static_cast<unsigned>(event.date->month());
    const auto mday = static_cast<unsigned>(event.date->day());
    // Plain digits, so the key never depends on a locale.
    day[0] = static_cast<char>('0' + (year / 1000) % 10);
    day[1] = static_cast<char>('0' + (year / 100) % 10);
    day[2] = static_cast<char>('0' + (year / 10) % 10);
    day[3] = static_cast<char>('0' + year % 10);
    day[4] = '-';
    day[5] = static_cast<char>('0' + month / 10);
    day[6] = static_cast<char>('0' + month % 10);
    day[7] = '-';
    day[8] = static_cast<char>('0' + mday / 10);
    day[9] = static_cast<char>('0' + mday % 10);
    key.append(day, 10);
  }
  key += '|';
  key += event.currency;
  key += '|';
  key += event.name;
  return key;
}

}  // namespace fxcore
