// Pairing a month of both sites: 1,000 Forex Factory events against 1,200 FX Street events of
// the same days (the demo's, with its names, disagreements and events on one site only).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "fxdemo/pages.hpp"
#include "matcher/matcher.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono;

// "8:30am" or "13:30" as a time of day; nothing for "All Day", "24h", "Tentative", "n/a".
std::optional<minutes> time_of(const std::string& text) {
  const auto colon = text.find(':');
  // An hour needs at least one character before the colon and the minutes two after it: "8:30"
  // passes (1 + 3 = 4), "8:3" does not. Without this, stoi could be given empty text and throw.
  if (colon == std::string::npos || colon == 0 || colon + 3 > text.size())
    return std::nullopt;
  int hour = std::stoi(text.substr(0, colon));
  const int minute = std::stoi(text.substr(colon + 1, 2));
  // Only a suffix shifts the hour: "1:30pm" becomes 13:30, "12:15pm" stays 12:15, "12:05am"
  // becomes 0:05, and "13:30" is left alone.
  if (text.ends_with("pm") && hour != 12)
    hour += 12;
  if (text.ends_with("am") && hour == 12)
    hour = 0;
  return hours{hour} + minutes{minute};
}

fxcore::Figure figure(const std::string& text) {
  fxcore::Figure result;
  result.text = text;
  // stod reads the leading number and stops at the rest, so "0.3%" gives 0.3. It throws on text
  // with no number in front, hence the test for empty text and a leading '<', which keep only
  // their text.
  if (!text.empty() && text[0] != '<')
    result.value = std::stod(text);
  return result;
}

fxcore::CalendarEvents forex_factory_month() {
  fxcore::CalendarEvents events;
  for (const auto& row : fxdemo::calendar_events_for_rows(1000)) {
    fxcore::CalendarEvent event;
    event.id = std::to_string(row.id);
    event.date = row.date;
    event.time_of_day = time_of(row.time);
    // The site's wording is kept too, since "All Day" leaves time_of_day empty.
    event.time_text = row.time;
    event.currency = row.currency;
    event.name = row.name;
    event.actual = figure(row.actual);
    event.forecast = figure(row.forecast);
    event.previous = figure(row.previous);
    events.push_back(std::move(event));
  }
  return events;
}

fxcore::CalendarEvents fx_street_month(const fxcore::CalendarEvents& forex_factory) {
  fxcore::CalendarEvents events;
  // Needs a non-empty list whose first event has a date; neither is checked here.
  const year_month_day first = *forex_factory.front().date;
  // Day arithmetic goes through sys_days: from 1 February 2026, 40 days on is 13 March. The cap of
  // 1,200 below may end the list sooner.
  for (const auto& row : fxdemo::widget_events(first, year_month_day{sys_days{first} + days{40}})) {
    if (events.size() == 1200)
      break;
    fxcore::CalendarEvent event;
    event.source = fxcore::EventSource::fx_street;
    event.date = row.date;
    event.time_of_day = time_of(row.time);
    event.time_text = row.time;
    event.currency = row.currency;
    event.country_code = row.country_code;
    event.name = row.event;
    event.actual = figure(row.actual);
    // The consensus fills the forecast field, so both sites' expectations sit in the same place.
    event.forecast = figure(row.consensus);
    event.previous = figure(row.previous);
    events.push_back(std::move(event));
  }
  return events;
}

void BM_MatchAMonth(benchmark::State& state) {
  const fxcore::CalendarEvents forex_factory = forex_factory_month();
  const fxcore::CalendarEvents fx_street = fx_street_month(forex_factory);
  // One fixed offset serves both sites, so equal clock times mean equal instants and no daylight
  // saving change enters the run.
  const auto new_york = matcher::fixed_offset_clock(-5h);
  matcher::MatchSummary summary;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const matcher::MatchResult result =
        matcher::match_events(forex_factory, fx_street, new_york, new_york);
    // Copied out because the result dies with each iteration; the paired counter reports the last
    // one.
    summary = result.summary;
    benchmark::DoNotOptimize(result.releases.data());
  }
  state.counters["forex_factory"] = static_cast<double>(forex_factory.size());
  state.counters["fx_street"] = static_cast<double>(fx_street.size());
  state.counters["paired"] = static_cast<double>(summary.paired);
}
BENCHMARK(BM_MatchAMonth)->Unit(benchmark::kMillisecond);

}  // namespace
