/*
 * Works out the inclusive first and last day of a stored period, from one day or from the dates
 * found in a list of events.
 */
#include "calendar_period.hpp"

#include <algorithm>

namespace fxdesk {

using namespace std::chrono;

fxstore::Period day_period(fxcore::EventSource source, year_month_day day) {
  return {source, day, day};
}

fxstore::Period week_period(fxcore::EventSource source, year_month_day day) {
  const sys_days date{day};
  // c_encoding() is 0 for Sunday to 6 for Saturday, so Wednesday 15 January 2025 goes back 3 days
  // to the 12th.
  const sys_days sunday = date - days{weekday{date}.c_encoding()};
  return {source, year_month_day{sunday}, year_month_day{sunday + days{6}}};
}

fxstore::Period month_period(fxcore::EventSource source, year_month_day day) {
  return {source, day.year() / day.month() / 1, year_month_day{day.year() / day.month() / last}};
}

std::optional<fxstore::Period> period_spanning(fxcore::EventSource source,
                                               std::span<const fxcore::CalendarEvent> events) {
  std::optional<fxstore::Period> period;
  for (const fxcore::CalendarEvent& event : events) {
    // A date that does not exist, such as 31 February, must not become an end of the period.
    if (!event.date || !event.date->ok())
      continue;
    // The first usable date sets both ends and later ones widen them, so the events need no order.
    if (!period) {
      period = fxstore::Period{source, *event.date, *event.date};
      continue;
    }
    period->first = std::min(period->first, *event.date);
    period->last = std::max(period->last, *event.date);
  }
  return period;
}

}  // namespace fxdesk
