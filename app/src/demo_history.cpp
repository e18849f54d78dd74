#include "demo_history.hpp"

#include "calendar_period.hpp"
#include "fxdemo/history.hpp"
#include "window_store.hpp"

namespace fxdesk {

using namespace std::chrono;

year_month_day demo_history_end(year_month_day today) {
  return week_period(fxcore::EventSource::forex_factory, today.year() / today.month() / 1).first;
}

std::size_t fill_demo_history(WindowStore& store, year_month_day today, sys_seconds now) {
  const year_month_day end = demo_history_end(today);
  std::size_t added = 0;
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street}) {
    const year_month_day first{sys_days{end} - days{730}};
    const fxstore::Period first_month{source, first, year_month_day{sys_days{first} + days{30}}};
    if (!store.events(first_month).empty())
      continue;  // filled before
    const auto releases = fxdemo::two_years_of_releases(source, end);
    added += store.import_releases(releases, now);
  }
  return added;
}

}  // namespace fxdesk
