/*
 * Keeps economic indicators in constant tables and turns a row into a calendar event with invented
 * figures. A caller takes a row from an accessor, or looks one up by currency and name, and passes
 * it to make_event, which draws previous, forecast and actual around the row's centre and writes
 * them as text. Other lookups give the widget's wording for the same rows. Tables are joined by
 * exact text, so a name changed in one must change in the others. The only state carried between
 * calls is the caller's Random, so the order of draws decides the figures.
 */
#include "event_catalog.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace fxdemo::detail {
namespace {

using enum Impact;
using enum FigureKind;

// Gives minutes after midnight, so at(8, 30) is 510. Real times run from 0 to 1439, which keeps
// them apart from all_day (-1) and tentative (1440).
constexpr int at(int hour, int minute) {
  return hour * 60 + minute;
}

// Names avoid the words the calendar parser looks for in a cell's markup ("date", "time",
// "event", "currency", "actual", "forecast", "previous"): a name is written inside the event
// cell, where that is harmless, but keeping them out leaves no doubt.
constexpr std::array calendar_catalog = {
    Indicator{"USD", "US", "Non-Farm Employment Change", high, at(8, 30), thousands, 180, 80, 0},
    Indicator{"USD", "US", "Unemployment Rate", high, at(8, 30), percent, 4.1, 0.2, 1},
    Indicator{"USD", "US", "Average Hourly Earnings m/m", medium, at(8, 30), percent, 0.3, 0.2, 1},
    Indicator{"USD", "US", "CPI m/m", high, at(8, 30), percent, 0.2, 0.2, 1},
    Indicator{"USD", "US", "Core CPI m/m", high, at(8, 30), percent, 0.3, 0.15, 1},
    Indicator{"USD", "US", "Core Retail Sales m/m", high, at(8, 30), percent, 0.3, 0.6, 1},
    Indicator{"USD", "US", "Unemployment Claims", low, at(8, 30), thousands, 225, 20, 0},
    Indicator{"USD", "US", "PPI m/m", low, at(8, 30), percent, 0.2, 0.3, 1},
    Indicator{"USD", "US", "Prelim GDP q/q", high, at(8, 30), percent, 2.1, 1.2, 1},
    Indicator{"USD", "US", "Core PCE Price Index m/m", medium, at(8, 30), percent, 0.2, 0.15, 1},
    Indicator{"USD", "US", "Building Permits", low, at(8, 30), millions, 1.45, 0.08, 2},
    Indicator{"USD", "US", "Trade Balance", low, at(8, 30), billions, -68.5, 6, 1},
    Indicator{"USD", "US", "Empire State Manufacturing Index", low, at(8, 30), index, -2, 8, 1},
    Indicator{"USD", "US", "ISM Manufacturing PMI", medium, at(10, 0), index, 49.5, 2.5, 1},
    Indicator{"USD", "US", "ISM Services PMI", high, at(10, 0), index, 52.4, 2.5, 1},
    Indicator{"USD", "US", "JOLTS Job Openings", low, at(10, 0), millions, 7.6, 0.6, 2},
    Indicator{"USD", "US", "Prelim UoM Consumer Sentiment", medium, at(10, 0), index, 68, 5, 1},
    Indicator{"USD", "US", "CB Consumer Confidence", medium, at(10, 0), index, 101.5, 6, 1},
    Indicator{"USD", "US", "New Home Sales", low, at(10, 0), thousands, 680, 50, 0},
    Indicator{"USD", "US", "Crude Oil Inventories", low, at(10, 30), millions, -1.5, 3.5, 1},
    Indicator{"USD", "US", "Natural Gas Storage", low, at(10, 30), billions, 45, 40, 0},
    Indicator{"USD", "US", "10-y Bond Auction", low, at(13, 0), percent, 4.25, 0.2, 2},
    Indicator{"USD", "US", "FOMC Member Speaks", medium, at(12, 30), none, 0, 0, 0},
    Indicator{"USD", "US", "Federal Budget Balance", low, at(14, 0), billions, -180, 90, 1},
    Indicator{"USD", "US", "FOMC Meeting Minutes", high, at(14, 0), none, 0, 0, 0},
    Indicator{"EUR", "DE", "German Prelim CPI m/m", medium, at(8, 0), percent, 0.2, 0.3, 1},
    Indicator{"EUR", "DE", "German ZEW Economic Sentiment", low, at(5, 0), index, 15.2, 10, 1},
    Indicator{"EUR", "DE", "German Ifo Business Climate", medium, at(4, 0), index, 86.5, 2, 1},
    Indicator{"EUR", "DE", "German Retail Sales m/m", low, at(2, 0), percent, 0.4, 1.2, 1},
    Indicator{"EUR", "FR", "French Flash Services PMI", low, at(3, 15), index, 48, 2, 1},
    Indicator{"EUR", "IT", "Italian Industrial Production m/m", low, at(4, 0), percent, 0.1, 0.8,
              1},
    Indicator{"EUR", "EU", "Flash Manufacturing PMI", medium, at(4, 0), index, 46.1, 2, 1},
    Indicator{"EUR", "EU", "Flash Services PMI", medium, at(4, 0), index, 51.2, 2, 1},
    Indicator{"EUR", "EU", "Core CPI Flash Estimate y/y", medium, at(5, 0), percent, 2.3, 0.4, 1},
    Indicator{"EUR", "EU", "Unemployment Rate", low, at(5, 0), percent, 6.3, 0.1, 1},
    Indicator{"EUR", "EU", "Main Refinancing Rate", high, at(8, 15), percent, 3.15, 0, 2},
    Indicator{"EUR", "EU", "ECB Press Conference", high, at(8, 45), none, 0, 0, 0},
    Indicator{"EUR", "EU", "ECB President Speaks", medium, at(9, 30), none, 0, 0, 0},
    Indicator{"GBP", "UK", "CPI y/y", high, at(2, 0), percent, 2.6, 0.3, 1},
    Indicator{"GBP", "UK", "GDP m/m", medium, at(2, 0), percent, 0.1, 0.3, 1},
    Indicator{"GBP", "UK", "Claimant Count Change", medium, at(2, 0), thousands, 20.5, 15, 1},
    Indicator{"GBP", "UK", "Average Earnings Index 3m/y", low, at(2, 0), percent, 5.2, 0.4, 1},
    Indicator{"GBP", "UK", "Retail Sales m/m", medium, at(2, 0), percent, 0.2, 0.8, 1},
    Indicator{"GBP", "UK", "Flash Services PMI", medium, at(4, 30), index, 51.1, 1.5, 1},
    Indicator{"GBP", "UK", "Official Bank Rate", high, at(7, 0), percent, 4.75, 0, 2},
    Indicator{"GBP", "UK", "BOE Gov Speaks", medium, at(10, 30), none, 0, 0, 0},
    Indicator{"JPY", "JP", "Household Spending y/y", low, at(19, 30), percent, -1.1, 1.5, 1},
    Indicator{"JPY", "JP", "Tokyo Core CPI y/y", medium, at(19, 30), percent, 2.2, 0.3, 1},
    Indicator{"JPY", "JP", "Tankan Manufacturing Index", low, at(19, 50), index, 13, 2, 0},
    Indicator{"JPY", "JP", "Prelim GDP q/q", medium, at(19, 50), percent, 0.3, 0.5, 1},
    Indicator{"JPY", "JP", "Trade Balance", low, at(19, 50), trillions, -0.45, 0.4, 2},
    Indicator{"JPY", "JP", "BOJ Policy Rate", high, at(22, 0), percent, 0.25, 0, 2},
    Indicator{"AUD", "AU", "Employment Change", high, at(19, 30), thousands, 25, 20, 1},
    Indicator{"AUD", "AU", "Unemployment Rate", medium, at(19, 30), percent, 4.1, 0.1, 1},
    Indicator{"AUD", "AU", "CPI q/q", medium, at(19, 30), percent, 0.8, 0.3, 1},
    Indicator{"AUD", "AU", "Retail Sales m/m", low, at(19, 30), percent, 0.4, 0.5, 1},
    Indicator{"AUD", "AU", "Cash Rate", high, at(22, 30), percent, 4.35, 0, 2},
    Indicator{"AUD", "AU", "RBA Rate Statement", medium, at(22, 30), none, 0, 0, 0},
    Indicator{"CAD", "CA", "Employment Change", high, at(8, 30), thousands, 22.5, 25, 1},
    Indicator{"CAD", "CA", "Unemployment Rate", medium, at(8, 30), percent, 6.7, 0.2, 1},
    Indicator{"CAD", "CA", "CPI m/m", medium, at(8, 30), percent, 0.3, 0.3, 1},
    Indicator{"CAD", "CA", "Retail Sales m/m", medium, at(8, 30), percent, 0.3, 0.7, 1},
    Indicator{"CAD", "CA", "GDP m/m", low, at(8, 30), percent, 0.1, 0.2, 1},
    Indicator{"CAD", "CA", "Overnight Rate", high, at(9, 45), percent, 3.25, 0, 2},
    Indicator{"CAD", "CA", "Ivey PMI", low, at(10, 0), index, 53.5, 4, 1},
    Indicator{"CHF", "CH", "Unemployment Rate", low, at(1, 45), percent, 2.6, 0.1, 1},
    Indicator{"CHF", "CH", "Trade Balance", low, at(2, 0), billions, 4.5, 1.2, 2},
    Indicator{"CHF", "CH", "CPI m/m", medium, at(2, 30), percent, 0.1, 0.2, 1},
    Indicator{"CHF", "CH", "SNB Policy Rate", high, at(3, 30), percent, 0.5, 0, 2},
    Indicator{"CHF", "CH", "Manufacturing PMI", low, at(3, 30), index, 48.5, 2, 1},
    Indicator{"NZD", "NZ", "Trade Balance", low, at(16, 45), millions, -350, 300, 0},
    Indicator{"NZD", "NZ", "Employment Change q/q", medium, at(16, 45), percent, 0.3, 0.4, 1},
    Indicator{"NZD", "NZ", "CPI q/q", medium, at(16, 45), percent, 0.6, 0.4, 1},
    Indicator{"NZD", "NZ", "Official Cash Rate", high, at(20, 0), percent, 4.25, 0, 2},
    Indicator{"NZD", "NZ", "GDT Price Index", low, at(9, 0), percent, 1.2, 2.5, 1},
    Indicator{"CNY", "CN", "CPI y/y", medium, at(20, 30), percent, 0.3, 0.4, 1},
    Indicator{"CNY", "CN", "Caixin Manufacturing PMI", low, at(20, 45), index, 50.5, 1.5, 1},
    Indicator{"CNY", "CN", "Industrial Production y/y", low, at(21, 0), percent, 5.4, 0.6, 1},
    Indicator{"CNY", "CN", "Trade Balance", medium, at(22, 0), billions, 95, 12, 1},
    Indicator{"CNY", "CN", "New Loans", low, at(22, 0), billions, 950, 400, 0},
};

// These rows are outside the table that find_calendar_indicator searches, so is_release_day
// answers false for them even though release_history can generate their releases. A spread of 0
// together with a percent kind marks a policy rate, here as in the calendar's table.
constexpr std::array minor_catalog = {
    Indicator{"MXN", "MX", "Inflation Rate y/y", medium, at(7, 0), percent, 4.2, 0.3, 2},
    Indicator{"MXN", "MX", "Banxico Interest Rate Decision", high, at(14, 0), percent, 10, 0, 2},
    Indicator{"BRL", "BR", "IPCA Inflation m/m", low, at(7, 0), percent, 0.4, 0.3, 2},
    Indicator{"INR", "IN", "HSBC Manufacturing PMI", low, at(0, 0), index, 56.5, 1.5, 1},
    Indicator{"SEK", "SE", "Riksbank Rate Decision", medium, at(3, 30), percent, 2.75, 0, 2},
};

// Releases the widget lists and the calendar leaves out; their names share too little with the
// calendar's to be taken for one of its events.
constexpr std::array widget_only_catalog = {
    Indicator{"USD", "US", "Redbook Index (YoY)", low, at(8, 55), percent, 5.1, 1.2, 1},
    Indicator{"USD", "US", "MBA Mortgage Applications", low, at(7, 0), percent, 1.5, 6, 1},
    Indicator{"EUR", "DE", "GfK Consumer Confidence Survey", low, at(2, 0), index, -21, 2, 1},
    Indicator{"GBP", "UK", "BRC Like-For-Like Retail Sales (YoY)", low, at(19, 1), percent, 1.1, 1,
              1},
    Indicator{"JPY", "JP", "Foreign Bond Investment", low, at(19, 50), billions, 350, 500, 1},
    Indicator{"AUD", "AU", "Westpac Consumer Confidence", low, at(18, 30), percent, 0.4, 3, 1},
    Indicator{"CAD", "CA", "RBC Manufacturing PMI", low, at(9, 30), index, 50.2, 1.5, 1},
    Indicator{"CHF", "CH", "SECO Consumer Climate", low, at(1, 45), index, -38, 3, 0},
    Indicator{"NZD", "NZ", "ANZ Commodity Price", low, at(20, 0), percent, 0.5, 2, 1},
};

// The kind none makes make_event return before it draws any figure, and all_day becomes the text
// "All Day". The name must stay exactly "Bank Holiday", because fx_street_title compares against
// that text to choose a holiday's own name. The first row also serves currencies that have no row
// here.
constexpr std::array holidays = {
    Indicator{"USD", "US", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"EUR", "EU", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"GBP", "UK", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"JPY", "JP", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"AUD", "AU", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"CAD", "CA", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"CHF", "CH", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"NZD", "NZ", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
    Indicator{"CNY", "CN", "Bank Holiday", non_economic, all_day, none, 0, 0, 0},
};

// Currency and calendar name together form the key, since a name alone is ambiguous: "CPI m/m"
// belongs to USD, CAD and CHF. If two rows shared a key, the first would win.
struct WidgetTitle {
  std::string_view currency;
  // Has to equal the indicator's name character for character. A mismatch raises no error; the
  // lookup just returns an empty title.
  std::string_view calendar;
  // Not unique within a currency: "HCOB Services PMI" stands for both the French and the euro-area
  // flash release, so a title cannot be turned back into a calendar name without the country.
  std::string_view widget;
};

// How the live widget titles the calendar's releases: its own long names, sponsors in survey
// names, the bank in a rate decision, "s.a." where it lists both adjustments, "Core" spelled
// out the way each country means it.
constexpr std::array widget_titles = {
    WidgetTitle{"USD", "Non-Farm Employment Change", "Nonfarm Payrolls"},
    WidgetTitle{"USD", "Average Hourly Earnings m/m", "Average Hourly Earnings (MoM)"},
    WidgetTitle{"USD", "CPI m/m", "Consumer Price Index (MoM)"},
    WidgetTitle{"USD", "Core CPI m/m", "Consumer Price Index ex Food & Energy (MoM)"},
    WidgetTitle{"USD", "Core Retail Sales m/m", "Retail Sales ex Autos (MoM)"},
    WidgetTitle{"USD", "Unemployment Claims", "Initial Jobless Claims"},
    WidgetTitle{"USD", "PPI m/m", "Producer Price Index (MoM)"},
    WidgetTitle{"USD", "Prelim GDP q/q", "Gross Domestic Product Annualized"},
    WidgetTitle{"USD", "Core PCE Price Index m/m",
                "Core Personal Consumption Expenditures - Price Index (MoM)"},
    WidgetTitle{"USD", "Trade Balance", "Goods and Services Trade Balance"},
    WidgetTitle{"USD", "Empire State Manufacturing Index", "NY Empire State Manufacturing Index"},
    WidgetTitle{"USD", "Prelim UoM Consumer Sentiment", "Michigan Consumer Sentiment Index"},
    WidgetTitle{"USD", "CB Consumer Confidence", "Consumer Confidence"},
    WidgetTitle{"USD", "Crude Oil Inventories", "EIA Crude Oil Stocks Change"},
    WidgetTitle{"USD", "Natural Gas Storage", "EIA Natural Gas Storage Change"},
    WidgetTitle{"USD", "10-y Bond Auction", "10-Year Note Auction"},
    WidgetTitle{"USD", "FOMC Member Speaks", "Fed's FOMC Member speech"},
    WidgetTitle{"USD", "Federal Budget Balance", "Monthly Budget Statement"},
    WidgetTitle{"USD", "FOMC Meeting Minutes", "FOMC Minutes"},
    WidgetTitle{"EUR", "German Prelim CPI m/m", "Consumer Price Index (MoM)"},
    WidgetTitle{"EUR", "German ZEW Economic Sentiment", "ZEW Survey - Economic Sentiment"},
    WidgetTitle{"EUR", "German Ifo Business Climate", "IFO - Business Climate"},
    WidgetTitle{"EUR", "German Retail Sales m/m", "Retail Sales (MoM)"},
    WidgetTitle{"EUR", "French Flash Services PMI", "HCOB Services PMI"},
    WidgetTitle{"EUR", "Italian Industrial Production m/m", "Industrial Production (MoM)"},
    WidgetTitle{"EUR", "Flash Manufacturing PMI", "HCOB Manufacturing PMI"},
    WidgetTitle{"EUR", "Flash Services PMI", "HCOB Services PMI"},
    WidgetTitle{"EUR", "Core CPI Flash Estimate y/y",
                "Core Harmonized Index of Consumer Prices (YoY)"},
    WidgetTitle{"EUR", "Main Refinancing Rate", "ECB Main Refinancing Operations Rate"},
    WidgetTitle{"EUR", "ECB President Speaks", "ECB's President speech"},
    WidgetTitle{"GBP", "CPI y/y", "Consumer Price Index (YoY)"},
    WidgetTitle{"GBP", "GDP m/m", "Gross Domestic Product (MoM)"},
    WidgetTitle{"GBP", "Average Earnings Index 3m/y", "Average Earnings Including Bonus (3Mo/Yr)"},
    WidgetTitle{"GBP", "Retail Sales m/m", "Retail Sales (MoM)"},
    WidgetTitle{"GBP", "Flash Services PMI", "S&P Global Services PMI"},
    WidgetTitle{"GBP", "Official Bank Rate", "BoE Interest Rate Decision"},
    WidgetTitle{"GBP", "BOE Gov Speaks", "BoE's Governor speech"},
    WidgetTitle{"JPY", "Household Spending y/y", "Overall Household Spending (YoY)"},
    WidgetTitle{"JPY", "Tokyo Core CPI y/y", "Tokyo CPI ex Fresh Food (YoY)"},
    WidgetTitle{"JPY", "Tankan Manufacturing Index", "Tankan Large Manufacturing Index"},
    WidgetTitle{"JPY", "Prelim GDP q/q", "Gross Domestic Product (QoQ)"},
    WidgetTitle{"JPY", "Trade Balance", "Merchandise Trade Balance Total"},
    WidgetTitle{"JPY", "BOJ Policy Rate", "BoJ Interest Rate Decision"},
    WidgetTitle{"AUD", "Employment Change", "Employment Change s.a."},
    WidgetTitle{"AUD", "Unemployment Rate", "Unemployment Rate s.a."},
    WidgetTitle{"AUD", "CPI q/q", "Consumer Price Index (QoQ)"},
    WidgetTitle{"AUD", "Retail Sales m/m", "Retail Sales s.a. (MoM)"},
    WidgetTitle{"AUD", "Cash Rate", "RBA Interest Rate Decision"},
    WidgetTitle{"CAD", "Employment Change", "Net Change in Employment"},
    WidgetTitle{"CAD", "CPI m/m", "Consumer Price Index (MoM)"},
    WidgetTitle{"CAD", "Retail Sales m/m", "Retail Sales (MoM)"},
    WidgetTitle{"CAD", "GDP m/m", "Gross Domestic Product (MoM)"},
    WidgetTitle{"CAD", "Overnight Rate", "BoC Interest Rate Decision"},
    WidgetTitle{"CAD", "Ivey PMI", "Ivey Purchasing Managers Index s.a"},
    WidgetTitle{"CHF", "Unemployment Rate", "Unemployment Rate s.a. (MoM)"},
    WidgetTitle{"CHF", "CPI m/m", "Consumer Price Index (MoM)"},
    WidgetTitle{"CHF", "SNB Policy Rate", "SNB Interest Rate Decision"},
    WidgetTitle{"CHF", "Manufacturing PMI", "SVME - Purchasing Managers' Index"},
    WidgetTitle{"NZD", "Trade Balance", "Trade Balance NZD (MoM)"},
    WidgetTitle{"NZD", "Employment Change q/q", "Employment Change (QoQ)"},
    WidgetTitle{"NZD", "CPI q/q", "Consumer Price Index (QoQ)"},
    WidgetTitle{"NZD", "Official Cash Rate", "RBNZ Interest Rate Decision"},
    WidgetTitle{"CNY", "CPI y/y", "Consumer Price Index (YoY)"},
    WidgetTitle{"CNY", "Industrial Production y/y", "Industrial Production (YoY)"},
    WidgetTitle{"CNY", "Trade Balance", "Trade Balance CNY"},
};

// One row per currency that has a bank holiday above. A currency with a holiday but no row here
// would get an empty title.
struct HolidayNames {
  std::string_view currency;
  // The array size is fixed, so a row given fewer than four names would still compile and leave
  // empty views at the end, and the days that select those slots would get an empty title.
  std::array<std::string_view, 4> names;
};

// The widget lists a holiday under its own name; the demo's holidays fall on any day, so a
// day takes one of its currency's names.
constexpr std::array holiday_names = {
    HolidayNames{"USD", {"Independence Day", "Labor Day", "Thanksgiving Day", "Juneteenth"}},
    HolidayNames{"EUR", {"Easter Monday", "Labour Day", "Whit Monday", "Christmas Day"}},
    HolidayNames{"GBP",
                 {"Early May Bank Holiday", "Spring Bank Holiday", "Boxing Day", "Good Friday"}},
    HolidayNames{"JPY", {"Showa Day", "Constitution Day", "Marine Day", "Culture Day"}},
    HolidayNames{"AUD", {"Australia Day", "Anzac Day", "King's Birthday", "Easter Monday"}},
    HolidayNames{"CAD", {"Victoria Day", "Canada Day", "Civic Holiday", "Thanksgiving Day"}},
    HolidayNames{"CHF", {"Ascension Day", "Whit Monday", "Swiss National Day", "Good Friday"}},
    HolidayNames{"NZD", {"Waitangi Day", "Anzac Day", "King's Birthday", "Labour Day"}},
    HolidayNames{"CNY", {"Spring Festival", "Labour Day", "Dragon Boat Festival", "National Day"}},
};

// Pairs the code stored in an indicator with the name shown for it.
struct Country {
  std::string_view code;
  std::string_view name;
};

// Covers each country code used in the indicator tables above. A new indicator with another code
// needs a row here, or its events carry an empty country name. The codes are the tables' own
// spelling, so Britain is "UK" and the euro area is "EU".
constexpr std::array countries = {
    Country{"US", "United States"},
    Country{"DE", "Germany"},
    Country{"FR", "France"},
    Country{"IT", "Italy"},
    Country{"EU", "European Monetary Union"},
    Country{"UK", "United Kingdom"},
    Country{"JP", "Japan"},
    Country{"AU", "Australia"},
    Country{"CA", "Canada"},
    Country{"CH", "Switzerland"},
    Country{"NZ", "New Zealand"},
    Country{"CN", "China"},
    Country{"MX", "Mexico"},
    Country{"BR", "Brazil"},
    Country{"IN", "India"},
    Country{"SE", "Sweden"},
};

// The suffix carries the scale, so the number in front of it stays in that scale: 225 thousands is
// written "225K", not "225000". Listing index and none instead of using a default lets a compiler
// that checks enum switches point out a new kind. The history code has its own copy of this
// mapping, and the two must agree for both to write figures alike.
std::string_view unit_of(FigureKind kind) noexcept {
  switch (kind) {
    case percent:
      return "%";
    case thousands:
      return "K";
    case millions:
      return "M";
    case billions:
      return "B";
    case trillions:
      return "T";
    case index:
    case none:
      break;
  }
  return "";
}

// Written with std::to_chars, which ignores the process locale (the window sets one).
std::string format_figure(double value, const Indicator& indicator) {
  // With one decimal the scale is 10, so 0.27 becomes 2.7, rounds to 3 and comes back as 0.3.
  // Halves round away from zero.
  const double scale = std::pow(10.0, indicator.decimals);
  double rounded = std::round(value * scale) / scale;
  // A small negative value rounds to negative zero, for example -0.04 with one decimal. That
  // compares equal to 0.0 but would be printed with its minus sign, so it is replaced by plain
  // zero.
  if (rounded == 0.0)
    rounded = 0.0;  // no "-0.0"
  // Ample for the few digits the catalogue's figures have. std::to_chars adds no terminating null,
  // so the string below is built from the buffer's start and the returned end pointer.
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                     std::chars_format::fixed, indicator.decimals);
  // The unit is appended after the digits without a space, which lets figure_number read the
  // number back from the front of the text.
  std::string text(buffer.data(), written.ptr);
  text += unit_of(indicator.kind);
  return text;
}

// Maps a unit() of 0 to centre - spread, 0.5 to the centre itself and 1 to centre + spread. One
// draw is used up even when the spread is 0, so a policy rate advances the random sequence as much
// as another figure does.
double near(double centre, double spread, Random& random) {
  return centre + spread * (2.0 * random.unit() - 1.0);
}

}  // namespace

// The span refers to a table with static storage, so rows and pointers taken from it stay valid
// for the whole run and need no copying. The same holds for the two accessors that follow.
std::span<const Indicator> calendar_indicators() noexcept {
  return calendar_catalog;
}

std::span<const Indicator> minor_indicators() noexcept {
  return minor_catalog;
}

// release_history does not draw on these rows; it uses the calendar's table and, for the widget's
// source, the minor one.
std::span<const Indicator> widget_only_indicators() noexcept {
  return widget_only_catalog;
}

// Both texts must match exactly, including case. The currency is needed because names repeat:
// "Trade Balance" exists for USD, JPY, CHF, NZD and CNY. The pointer refers to the static table,
// so the caller must not free it, and has to test it for null before use.
const Indicator* find_calendar_indicator(std::string_view currency,
                                         std::string_view name) noexcept {
  // Iterates by reference because the address of the element is returned; with a copy, the pointer
  // would refer to a loop variable that is gone after the return.
  for (const Indicator& indicator : calendar_catalog) {
    if (indicator.currency == currency && indicator.name == name)
      return &indicator;
  }
  return nullptr;
}

// A currency without a row, such as MXN, gets the first row, which is the USD holiday. An event
// made from that result therefore carries USD and the US country code, not the currency that was
// asked for.
const Indicator& bank_holiday(std::string_view currency) noexcept {
  for (const Indicator& holiday : holidays) {
    if (holiday.currency == currency)
      return holiday;
  }
  return holidays.front();
}

// Scans the tables in order and returns a new string, so the result does not depend on the
// arguments staying alive. The date matters only for holidays; every other title depends on
// currency and name alone.
std::string fx_street_title(std::string_view currency, std::string_view name, Date date) {
  // The day number modulo 4 selects the name, so a given currency and day get the same one on
  // every call and consecutive days rotate through the four. Day number 10 gives 10 % 4 = 2, which
  // for USD is "Thanksgiving Day". A negative day number would stay in range too, as the
  // conversion to std::size_t wraps at a multiple of 4.
  if (name == "Bank Holiday") {
    for (const HolidayNames& holiday : holiday_names)
      if (holiday.currency == currency)
        return std::string(
            holiday.names[static_cast<std::size_t>(day_number(date)) % holiday.names.size()]);
    // Returns here instead of going on to the title table, which has no row for a bank holiday.
    return {};
  }
  for (const WidgetTitle& title : widget_titles)
    if (title.currency == currency && title.calendar == name)
      return std::string(title.widget);
  return {};
}

// An unknown code gives an empty view, not an error. A found name is a view of a string literal,
// so it stays valid without being copied.
std::string_view country_name(std::string_view country_code) noexcept {
  for (const Country& country : countries) {
    if (country.code == country_code)
      return country.name;
  }
  return "";
}

std::string twelve_hour_time(int minutes) {
  // Has to come before the arithmetic: -1 would otherwise pass as hour 0 with minute -1 and be
  // written "12:0-1am".
  if (minutes == all_day)
    return "All Day";
  // Catches 1440 and everything above it, which keeps the hour computed below at 23 or less.
  if (minutes >= tentative)
    return "Tentative";
  const int hour = minutes / 60;
  const int minute = minutes % 60;
  // A twelve-hour clock has no hour 0, so hours 0 and 12 are both shown as 12. Minute 0 gives
  // "12:00am", 750 gives "12:30pm" and 1170, hour 19, gives "7:30pm".
  const int shown_hour = hour % 12 == 0 ? 12 : hour % 12;
  std::string text = std::to_string(shown_hour) + ':';
  // std::to_string does not pad, so without this 1141 would read "7:1pm" instead of "7:01pm".
  if (minute < 10)
    text += '0';
  text += std::to_string(minute);
  text += hour < 12 ? "am" : "pm";
  return text;
}

// The same indicator, date and state of random give the same event. Drawing order is part of the
// result: adding, removing or moving a draw changes the figures of this event and of those made
// later from the same Random.
CalendarEvent make_event(const Indicator& indicator, Date date, bool released, Random& random) {
  CalendarEvent event;
  event.date = date;
  event.time = twelve_hour_time(indicator.minutes);
  event.currency = indicator.currency;
  event.country_code = indicator.country_code;
  event.country = country_name(indicator.country_code);
  event.impact = indicator.impact;
  event.name = indicator.name;
  // Speeches, minutes and holidays leave here with empty figures and without touching random, so
  // they do not shift the figures of the events around them.
  if (indicator.kind == none)
    return event;

  // Each value is drawn around the one before it, unrounded. For Unemployment Claims (centre 225,
  // spread 20) previous lies within 20 of 225, forecast within 10 of previous and actual within 12
  // of forecast. With a spread of 0 all three are equal, so a policy rate shows no change.
  const double previous = near(indicator.centre, indicator.spread, random);
  const double forecast = near(previous, indicator.spread * 0.5, random);
  const double actual = near(forecast, indicator.spread * 0.6, random);
  event.previous = format_figure(previous, indicator);
  event.forecast = format_figure(forecast, indicator);
  // The draw stands before the spread test on purpose: && would skip it for policy rates if the
  // two were swapped, and the draws below would then move.
  if (random.chance(12) && indicator.spread > 0) {
    const std::string earlier =
        format_figure(near(previous, indicator.spread * 0.3, random), indicator);
    // Compares the written texts, not the numbers. 0.31 and 0.28 both read "0.3%", and a revision
    // from a figure to the same figure would make no sense to a reader.
    if (earlier != event.previous)
      event.revised_from = earlier;
  }
  // Every draw happens whether or not the figure is out, so a day's figures do not depend on
  // which day is "today".
  const bool below_display = random.chance(50);
  const bool without_consensus = random.chance(8);
  if (released) {
    event.actual = format_figure(actual, indicator);
    // A value such as 0.04 with one decimal would be written "0.0%", so some of these are shown as
    // "below 0.1" instead. figure_number finds no number in that text, and moved_figure therefore
    // hands it back unchanged.
    const bool tiny = indicator.kind == percent && actual > 0 && actual < 0.05;
    if (tiny && below_display)
      event.actual = "<0.1%";
  }
  // Only the text is dropped. The actual was already drawn around this forecast, so clearing it
  // changes no other figure.
  if (without_consensus)
    event.forecast.clear();
  return event;
}

// Reads the leading run of digits, dots and minus signs and ignores whatever follows, such as a
// unit. The unit is not applied: "1.2M" gives 1.2, so results are comparable only between figures
// of the same scale. A text with a leading plus gives nothing, as the run is then empty.
std::optional<double> figure_number(std::string_view figure) {
  std::size_t end = 0;
  while (end < figure.size() &&
         (figure[end] == '-' || figure[end] == '.' || (figure[end] >= '0' && figure[end] <= '9')))
    ++end;
  double value = 0;
  const auto [stop, error] = std::from_chars(figure.data(), figure.data() + end, value);
  // The whole run must form one number. "1.2.3" passes the scan above, but std::from_chars stops
  // at the second dot, so the text is rejected instead of being read as 1.2.
  if (end == 0 || error != std::errc() || stop != figure.data() + end)
    return std::nullopt;
  return value;
}

std::string moved_figure(const Indicator& indicator, std::string_view figure, double share,
                         Random& random) {
  // A text without a number is returned before anything is drawn, so how far random advances
  // depends on the figure passed in.
  const auto value = figure_number(figure);
  if (!value || indicator.kind == none)
    return std::string(figure);
  // With a spread of 20 and a share of 0.1, "225K" ends up between "223K" and "227K". Small moves
  // can vanish in rounding: 0.3 moved to 0.32 is written "0.3%" again, so a caller that needs a
  // visible change has to compare the texts.
  return format_figure(near(*value, indicator.spread * share, random), indicator);
}

// A case-sensitive search for parts of the name. "Claim" covers both "Unemployment Claims" and
// "Claimant Count Change", while "Employment Change" matches neither word and counts as higher is
// better.
bool lower_is_better(std::string_view name) noexcept {
  return name.find("Unemployment") != std::string_view::npos ||
         name.find("Claim") != std::string_view::npos;
}

}  // namespace fxdemo::detail
