#pragma once

// Small events for the matcher's tests: one site's row with a currency, a flag, a title and a
// time, and the pairing a match gives as indices.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "matcher/matcher.hpp"

namespace matchtest {

using namespace std::chrono_literals;

inline fxcore::CalendarEvent row(fxcore::EventSource source, std::string currency, std::string flag,
                                 std::string name, std::optional<std::chrono::minutes> time,
                                 std::chrono::year_month_day day = 2026y / 3 / 6) {
  fxcore::CalendarEvent event;
  event.source = source;
  event.currency = std::move(currency);
  event.country_code = std::move(flag);
  event.name = std::move(name);
  event.date = day;
  event.time_of_day = time;
  return event;
}

// Forex Factory in New York time (winter), FX Street in UTC.
inline matcher::MatchResult match_new_york_utc(const fxcore::CalendarEvents& forex_factory,
                                               const fxcore::CalendarEvents& fx_street) {
  return matcher::match_events(forex_factory, fx_street, matcher::fixed_offset_clock(-5h),
                               matcher::fixed_offset_clock(0min));
}

// The FX Street index paired with each Forex Factory event, -1 for none.
inline std::vector<int> pairing(const matcher::MatchResult& result, std::size_t left_count) {
  std::vector<int> paired(left_count, -1);
  for (const matcher::Release& release : result.releases)
    if (release.paired())
      paired[*release.forex_factory] = static_cast<int>(*release.fx_street);
  return paired;
}

}  // namespace matchtest
