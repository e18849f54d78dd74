#pragma once

// Edits to the service's store made from outside, as another process sharing the store would.

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

#include "fxstore/event_store.hpp"
#include "kelo/calendar_events.hpp"

namespace serve_test {

/// Revises the forecast of one stored Forex Factory event the way a refresh would, on the first
/// day from today that holds any; the event's key and its new forecast text. `round` picks the
/// event and the figure, so that successive rounds make distinct changes.
inline std::pair<std::string, std::string> revise_a_forecast(const std::string& store_address,
                                                             int round) {
  using namespace std::chrono;
  fxstore::EventStore store(store_address);
  year_month_day day = kelo::local_today();
  for (int tries = 0; tries < 10; ++tries, day = year_month_day{sys_days{day} + days{1}}) {
    const fxstore::Period period{fxcore::EventSource::forex_factory, day, day};
    fxcore::CalendarEvents events;
    for (auto& stored : store.events(period))
      if (!stored.gone)
        events.push_back(std::move(stored.event));
    if (events.empty())
      continue;
    fxcore::CalendarEvent& event = events[static_cast<std::size_t>(round) % events.size()];
    event.forecast.text = std::to_string(round) + ".77%";
    event.forecast.value = round + 0.77;
    (void)store.save(period, events);
    return {fxcore::event_key(event), event.forecast.text};
  }
  throw std::runtime_error("no stored events to revise");
}

}  // namespace serve_test
