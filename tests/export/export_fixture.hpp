#pragma once

// A small week of releases that shows every case an export must get right, and running the
// Python readers used as second opinions.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace export_test {

using namespace std::chrono_literals;
using fxcore::CalendarEvent;
using fxcore::Figure;
using fxcore::Impact;
using fxcore::Outcome;

inline Figure figure(std::string text, std::optional<double> value = std::nullopt,
                     std::string unit = {}, Outcome mark = Outcome::none) {
  return Figure{std::move(text), value, std::move(unit), mark};
}

inline CalendarEvent release(std::string id, std::chrono::year_month_day day, std::string time_text,
                             std::optional<std::chrono::minutes> time, std::string currency,
                             std::string name, Impact impact) {
  CalendarEvent event;
  event.id = std::move(id);
  event.date = day;
  event.time_text = std::move(time_text);
  event.time_of_day = time;
  event.currency = std::move(currency);
  event.name = std::move(name);
  event.impact = impact;
  return event;
}

// Forex Factory's page times are New York's; the US clocks go forward on 8 March 2026, the UK's
// on 29 March, so London is 5 hours ahead of New York before the 8th and 4 hours after.
inline std::vector<CalendarEvent> forex_factory_week() {
  using std::chrono::March;
  std::vector<CalendarEvent> events;
  events.push_back(release("101", 2026y / March / 5, "8:30am", 8h + 30min, "USD",
                           "Non-Farm Employment Change", Impact::high));
  events.back().actual = figure("137K", 137, "K", Outcome::better);
  events.back().forecast = figure("120K", 120, "K");
  events.push_back(
      release("102", 2026y / March / 10, "8:30am", 8h + 30min, "USD", "CPI m/m", Impact::high));
  events.back().forecast = figure("0.3%", 0.3, "%");
  events.back().previous = figure("0.25%", 0.25, "%");
  events.back().previous_revised_from = "0.1%";
  events.push_back(release("103", 2026y / March / 11, "All Day", std::nullopt, "EUR",
                           "Bank Holiday", Impact::non_economic));
  events.push_back(release("104", 2026y / March / 12, "Tentative", std::nullopt, "GBP",
                           "MPC Member Speaks, \"Bailey\"", Impact::low));
  events.push_back(
      release("105", 2026y / March / 12, "8:45pm", 20h + 45min, "NZD", "GDP q/q", Impact::medium));
  events.back().actual = figure("<0.1%", 0.1, "%", Outcome::worse);
  events.back().forecast = figure("-0.2%", -0.2, "%");
  return events;
}

// The same CPI release as FX Street lists it, asked in UTC.
inline CalendarEvent fx_street_cpi() {
  CalendarEvent event = release("", 2026y / std::chrono::March / 10, "12:30", 12h + 30min, "USD",
                                "Consumer Price Index (MoM)", Impact::high);
  event.source = fxcore::EventSource::fx_street;
  event.country_code = "US";
  event.forecast = figure("0.3%", 0.3, "%");
  event.previous = figure("0.2%", 0.2, "%");
  return event;
}

/// Runs the Python script `script` (beside this file) on `file` with the system's Python, which
/// has the packages the scripts read with; gives its standard output, and fails the test when it
/// fails.
std::string run_python_reader(const std::string& script, const std::filesystem::path& file);

}  // namespace export_test
