/*
 * Reads stored calendar events and turns them into what the answers need: JSON rows, or releases
 * for the blackout filter. Which zone a source's stored times are in is decided in `fetch_view`
 * alone, and that zone is what `releases_of` needs to find the right instants.
 */
#include "calendar_reader.hpp"

#include "fxproduct/zones.hpp"
#include "kelo/calendar_events.hpp"
#include "output_format.hpp"
#include "time_zones.hpp"

namespace fxserve {
namespace {

using namespace std::chrono;

// Counting in `sys_days` carries over month and year ends: 2026-03-01 shifted by -1 is 2026-02-28.
year_month_day shifted(year_month_day day, int count) {
  return year_month_day{sys_days{day} + days{count}};
}

}  // namespace

fxcli::CalendarView fetch_view(fxcore::EventSource source, const std::string& page_zone) {
  fxcli::CalendarView view;
  view.page_zone = page_zone;
  view.display_zone = std::string(fxcli::utc_zone);
  if (source == fxcore::EventSource::fx_street)
    view.page_zone = view.display_zone;
  return view;
}

std::string stored_zone(fxcore::EventSource source, const std::string& page_zone) {
  return fetch_view(source, page_zone).page_zone;
}

fxcore::CalendarEvents listed_events(const fxstore::EventStore& store, fxcore::EventSource source,
                                     year_month_day first, year_month_day last) {
  fxcore::CalendarEvents events;
  // Asking for March 1 to 7 reads February 28 to March 8, so the result can hold events outside
  // the asked days.
  for (fxstore::StoredEvent& stored : store.events({source, shifted(first, -1), shifted(last, 1)}))
    if (!stored.gone)
      events.push_back(std::move(stored.event));
  return events;
}

std::string calendar_json(const fxcore::CalendarEvents& events, const fxcli::CalendarView& view) {
  std::string json = fxcli::format_json(fxcli::calendar_sheet(events, view), false);
  while (!json.empty() && json.back() == '\n')
    json.pop_back();
  return json;
}

std::vector<Release> releases_of(const fxcore::CalendarEvents& events, std::string_view zone) {
  std::vector<Release> releases;
  // Events without a release instant are left out, so the result can be shorter than `events`.
  for (const fxcore::CalendarEvent& event : events)
    if (const auto at = fxproduct::release_instant(event, zone))
      releases.push_back({fxcore::event_key(event), event.currency, event.name, event.impact, *at});
  return releases;
}

std::optional<fxstore::StoredEvent> find_event(const fxstore::EventStore& store,
                                               std::string_view key, year_month_day today) {
  // Forex Factory is searched first and wins if both sources hold the key. Unlike `listed_events`,
  // this also returns events marked gone.
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street})
    for (fxstore::StoredEvent& stored :
         store.events({source, shifted(today, -45), shifted(today, 45)}))
      if (fxcore::event_key(stored.event) == key)
        return std::move(stored);
  return std::nullopt;
}

year_month_day service_today() {
  return kelo::local_today();
}

}  // namespace fxserve
