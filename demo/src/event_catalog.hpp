#pragma once

// The economic indicators the generated calendars draw from, and the rules that turn one of them
// into an event with plausible figures.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dates.hpp"

#include "fxdemo/pages.hpp"
#include "random.hpp"

namespace fxdemo::detail {

/// How an indicator's figures are written.
enum class FigureKind {
  none,       // speeches, meetings, holidays: no figures
  percent,    // "0.3%"
  thousands,  // "250K"
  millions,   // "1.2M"
  billions,   // "1.25B"
  trillions,  // "-0.45T"
  index,      // "52.4"
};

/// When an indicator is released, in minutes after midnight (US Eastern time).
inline constexpr int all_day = -1;
inline constexpr int tentative = 24 * 60;

struct Indicator {
  std::string_view currency;
  std::string_view country_code;
  std::string_view name;
  Impact impact;
  int minutes;  // release time, or all_day / tentative
  FigureKind kind;
  double centre;
  double spread;
  int decimals;
};

/// Indicators of the nine currencies the Forex Factory calendar shows.
std::span<const Indicator> calendar_indicators() noexcept;
/// Indicators of minor currencies that only the FX Street widget shows.
std::span<const Indicator> minor_indicators() noexcept;
/// Indicators of the major currencies that the FX Street widget lists and the calendar does not.
std::span<const Indicator> widget_only_indicators() noexcept;
/// The calendar's indicator of that currency and name; null when there is none.
const Indicator* find_calendar_indicator(std::string_view currency, std::string_view name) noexcept;
/// A one-day holiday, released "All Day" without figures.
const Indicator& bank_holiday(std::string_view currency) noexcept;

/// The live FX Street widget's title for the calendar's event `name` of `currency` on `date`
/// ("Fed Interest Rate Decision" for "Federal Funds Rate", a holiday by its own name); empty for
/// an event the table does not name, which the widget page names by its usual rewriting.
std::string fx_street_title(std::string_view currency, std::string_view name, Date date);

/// The country name for a two-letter code ("US" -> "United States").
std::string_view country_name(std::string_view country_code) noexcept;

/// "8:30am", "12:00pm", "All Day", "Tentative".
std::string twelve_hour_time(int minutes);

/// The event `indicator` gives on `date`; `released` says whether its actual figure is out.
CalendarEvent make_event(const Indicator& indicator, Date date, bool released, Random& random);

/// `figure` (as `make_event` writes it for `indicator`) moved by up to `share` of the
/// indicator's spread, written the same way; `figure` itself when it holds no number or the
/// move rounds away.
std::string moved_figure(const Indicator& indicator, std::string_view figure, double share,
                         Random& random);

/// The number a figure text holds ("-1.5%" -> -1.5, "250K" -> 250); nothing for "<0.1%", "".
std::optional<double> figure_number(std::string_view figure);

/// Whether a lower figure is the better news for the currency (unemployment, claims).
bool lower_is_better(std::string_view name) noexcept;

}  // namespace fxdemo::detail
