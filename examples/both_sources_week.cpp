// This week's releases of Forex Factory and FX Street paired release by release: a summary
// line, then each release only one site lists and each pair whose figures or times disagree.
//
//   both_sources_week < api-key-file
//
// Both calendars are asked in US Eastern time (the clients' default), so one clock serves both.

#include <brellin/brellin.hpp>
#include <brellin/calendar_events.hpp>
#include <kelo/kelo.hpp>
#include <matcher/matcher.hpp>

#include <chrono>
#include <iostream>
#include <string>

#include "api_key.hpp"

namespace {

std::string describe(const fxcore::CalendarEvent& event) {
  std::string text = event.currency + ' ' + event.name;
  if (!event.time_text.empty())
    text += " at " + event.time_text;
  return text;
}

}  // namespace

int main() {
  const auto key = read_api_key();
  if (!key)
    return 2;
  const kelo::ForexFactory forex_factory(*key);
  const brellin::Brellin fx_street(*key);
  const fxcore::CalendarEvents left = forex_factory.get_week_events();
  const fxcore::CalendarEvents right = brellin::to_calendar_events(fx_street.week());

  // Eastern time; in summer pass -4h.
  const matcher::ReleaseClock eastern = matcher::fixed_offset_clock(std::chrono::hours(-5));
  const matcher::MatchResult result = matcher::match_events(left, right, eastern, eastern);
  std::cout << result.summary.text() << '\n';
  for (const matcher::Release& release : result.releases) {
    if (!release.paired()) {
      std::cout << (release.forex_factory ? "only on Forex Factory: " : "only on FX Street: ")
                << describe(release.forex_factory ? left[*release.forex_factory]
                                                  : right[*release.fx_street])
                << '\n';
    } else if (release.disagrees()) {
      const fxcore::CalendarEvent& ff = left[*release.forex_factory];
      const fxcore::CalendarEvent& fxs = right[*release.fx_street];
      std::cout << "disagree: " << describe(ff) << " / " << fxs.name;
      if (release.has(matcher::Difference::forecast))
        std::cout << "; forecast " << ff.forecast.text << " against " << fxs.forecast.text;
      if (release.has(matcher::Difference::actual))
        std::cout << "; actual " << ff.actual.text << " against " << fxs.actual.text;
      if (release.has(matcher::Difference::time))
        std::cout << "; " << *release.time_difference / 60 << " min apart";
      std::cout << '\n';
    }
  }
  return 0;
}
