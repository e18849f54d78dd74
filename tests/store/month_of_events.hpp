#pragma once

// The month the reliability tests write over and over: 1,000 events of March 2026 whose
// forecasts all carry one tag, so a reader can tell whether it sees one whole save.

#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxstore::testing {

inline constexpr std::size_t events_per_save = 1000;

inline const Period& saved_month() {
  using namespace std::chrono;
  static const Period month{fxcore::EventSource::forex_factory, 2026y / March / 1,
                            2026y / March / 31};
  return month;
}

/// The month's events, every forecast reading `tag`.
inline fxcore::CalendarEvents month_tagged(std::string_view tag) {
  using namespace std::chrono;
  fxcore::CalendarEvents events(events_per_save);
  for (std::size_t index = 0; index < events.size(); ++index) {
    fxcore::CalendarEvent& event = events[index];
    event.id = std::to_string(index + 1);
    event.date = 2026y / March / day{static_cast<unsigned>(1 + index % 31)};
    event.time_text = "8:30am";
    event.time_of_day = 8h + 30min;
    event.currency = "USD";
    event.name = "Indicator " + std::to_string(index + 1);
    event.impact = fxcore::Impact::medium;
    event.forecast.text = tag;
  }
  return events;
}

}  // namespace fxstore::testing
