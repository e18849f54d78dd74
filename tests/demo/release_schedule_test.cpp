// The demo's release schedule: the history follows it, and a monthly indicator is released on
// one day a month, a weekly one on one weekday, so that pages built on it list what a live
// store would hold.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fxdemo/history.hpp"

namespace {

using namespace std::chrono;

TEST(ReleaseSchedule, HistoryAndScheduleAgreeDayByDay) {
  const year_month_day first = 2025y / January / 1;
  const year_month_day last = 2025y / December / 31;
  const auto history = fxdemo::release_history(fxcore::EventSource::forex_factory, first, last);
  ASSERT_FALSE(history.empty());
  std::map<std::pair<std::string, std::string>, std::set<sys_days>> released;
  for (const fxcore::CalendarEvent& event : history)
    released[{event.currency, event.name}].insert(sys_days(*event.date));

  for (const auto& [indicator, released_days] : released) {
    const auto& [currency, name] = indicator;
    std::set<sys_days> scheduled;
    std::map<unsigned, int> per_month;
    for (auto day = sys_days(first); day <= sys_days(last); day += days{1}) {
      if (!fxdemo::is_release_day(currency, name, year_month_day(day)))
        continue;
      scheduled.insert(day);
      ++per_month[static_cast<unsigned>(year_month_day(day).month())];
    }
    EXPECT_EQ(scheduled, released_days) << currency << ' ' << name;
    const bool weekly = name == "Unemployment Claims" || name == "Crude Oil Inventories" ||
                        name == "Natural Gas Storage" || name == "GDT Price Index";
    if (!weekly) {
      for (const auto& [month, count] : per_month)
        EXPECT_EQ(count, 1) << currency << ' ' << name << " in month " << month;
    }
  }
  // No schedule for what the calendar does not have, or for speeches and holidays.
  EXPECT_FALSE(fxdemo::is_release_day("USD", "Not A Release", 2025y / March / 5));
  EXPECT_FALSE(fxdemo::is_release_day("USD", "FOMC Member Speaks", 2025y / March / 5));
  EXPECT_FALSE(fxdemo::is_release_day("USD", "Bank Holiday", 2025y / March / 5));
}

}  // namespace
