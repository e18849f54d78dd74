// The demo's past releases: the same every time, shaped like real series, and what a chart of
// one indicator reads back from a store filled with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "fxdemo/history.hpp"
#include "fxstore/event_store.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {
namespace {

using fxcore::CalendarEvent;
using fxcore::EventSource;
using std::chrono::March;

// Matches both currency and name, and keeps the order of the input, which the tests below need
// when they compare a release with the one before it.
std::vector<CalendarEvent> of_indicator(const std::vector<CalendarEvent>& events,
                                        std::string_view currency, std::string_view name) {
  std::vector<CalendarEvent> result;
  std::copy_if(events.begin(), events.end(), std::back_inserter(result),
               [&](const CalendarEvent& e) { return e.currency == currency && e.name == name; });
  return result;
}

TEST(DemoHistory, ADayGivesTheSameReleasesWhateverRangeHoldsIt) {
  // June is made twice, once as part of the whole year and once alone. The lists are compared
  // whole, so the order and every field have to agree.
  const auto year =
      fxdemo::release_history(EventSource::forex_factory, 2025y / 1 / 1, 2025y / 12 / 31);
  const auto june =
      fxdemo::release_history(EventSource::forex_factory, 2025y / 6 / 1, 2025y / 6 / 30);
  std::vector<CalendarEvent> june_of_year;
  std::copy_if(year.begin(), year.end(), std::back_inserter(june_of_year),
               [](const CalendarEvent& e) { return e.date->month() == std::chrono::June; });
  // Without this, two empty lists would count as equal and the test would prove nothing.
  ASSERT_FALSE(june.empty());
  EXPECT_EQ(june, june_of_year);
  // A last argument of 2 gives the same releases on each call, but other ones than leaving it out
  // does.
  EXPECT_EQ(fxdemo::release_history(EventSource::forex_factory, 2025y / 6 / 1, 2025y / 6 / 30, 2),
            fxdemo::release_history(EventSource::forex_factory, 2025y / 6 / 1, 2025y / 6 / 30, 2));
  EXPECT_NE(june,
            fxdemo::release_history(EventSource::forex_factory, 2025y / 6 / 1, 2025y / 6 / 30, 2));
}

TEST(DemoHistory, SeriesLookLikeRealIndicators) {
  const auto past = fxdemo::two_years_of_releases(EventSource::forex_factory, 2026y / March / 1);
  ASSERT_FALSE(past.empty());
  // The two years run up to the given day without holding it: 2024-03-01 may appear, 2026-03-01
  // may not.
  EXPECT_GE(*past.front().date, 2024y / March / 1);
  EXPECT_LT(*past.back().date, 2026y / March / 1);

  // A monthly release: once a month, on a weekday, previous = the last actual (or revised from
  // it), forecasts near the actuals but not always right.
  const auto cpi = of_indicator(past, "USD", "CPI m/m");
  // Two years of twelve monthly releases.
  EXPECT_EQ(cpi.size(), 24u);
  std::size_t revised = 0;
  std::size_t exact = 0;
  for (std::size_t i = 0; i < cpi.size(); ++i) {
    const std::chrono::weekday day{std::chrono::sys_days{*cpi[i].date}};
    EXPECT_TRUE(day != std::chrono::Saturday && day != std::chrono::Sunday);
    EXPECT_EQ(cpi[i].time_text, "8:30am");
    EXPECT_EQ(cpi[i].actual.unit, "%");
    // An assertion and not an expectation, because the next line reads through both optionals.
    ASSERT_TRUE(cpi[i].actual.value && cpi[i].forecast.value);
    exact += *cpi[i].actual.value == *cpi[i].forecast.value;
    // The first release has no predecessor in the list to compare its previous figure with.
    if (i == 0)
      continue;
    // An unrevised previous figure repeats the last actual. After a revision the previous figure
    // is a new one, and the last actual is found in `previous_revised_from` instead.
    if (cpi[i].previous_revised_from.empty()) {
      EXPECT_EQ(cpi[i].previous.text, cpi[i - 1].actual.text);
    } else {
      ++revised;
      EXPECT_EQ(cpi[i].previous_revised_from, cpi[i - 1].actual.text);
    }
  }
  // At least one of the 24 forecasts has to miss its actual.
  EXPECT_LT(exact, cpi.size());

  // Across all series: misses are mostly small, now and then far beyond the usual, and some
  // previous figures are revised.
  std::map<std::string, std::vector<double>> misses;
  std::size_t revisions = 0;
  for (const CalendarEvent& event : past) {
    revisions += !event.previous_revised_from.empty();
    // The currency is part of the key, so indicators of the same name in two currencies get
    // separate lists and separate medians.
    misses[event.currency + event.name].push_back(
        std::abs(*event.actual.value - *event.forecast.value));
  }
  std::size_t big = 0;
  for (auto& [name, list] : misses) {
    std::sort(list.begin(), list.end());
    // The upper middle of the sorted misses: of 24 it is element 12, the 13th smallest. A list is
    // created only by adding a miss to it, so it is never empty here.
    const double median = list[list.size() / 2];
    // With a median of 0.1, misses above 0.4 count as big. A series with a median of 0 is left
    // out, since any miss at all would be more than four times that.
    big += static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [&](double miss) { return median > 0 && miss > 4 * median; }));
  }
  // Bounds on both sides: big misses must occur, yet stay under a tenth of all releases, while
  // revisions must make up more than a twentieth.
  EXPECT_GT(big, 20u);
  EXPECT_LT(big, past.size() / 10);
  EXPECT_GT(revisions, past.size() / 20);
  // A weekly release: 52 weeks in each of two years.
  EXPECT_EQ(of_indicator(past, "USD", "Unemployment Claims").size(), 104u);
}

TEST(DemoHistory, FillsAStoreThatChartsOneIndicatorOfEachSource) {
  TemporaryFolder folder;
  EventStore store(folder.path() / "events.sqlite");
  for (const EventSource source : {EventSource::forex_factory, EventSource::fx_street}) {
    // Both sources go into one store. The count returned equals the number given, so no release
    // was dropped or taken for another one.
    const auto past = fxdemo::two_years_of_releases(source, 2026y / March / 1);
    EXPECT_EQ(store.import_releases(past, at(9h)), past.size());
  }
  const auto street = store.history(EventSource::fx_street, "MXN", "Inflation Rate y/y");
  ASSERT_EQ(street.size(), 24u);
  // This source writes its times on the 24-hour clock, unlike the "8:30am" of forex_factory above.
  EXPECT_EQ(street.front().event.time_text, "07:00");
  const auto rate = store.history(EventSource::forex_factory, "GBP", "Official Bank Rate");
  // Eight releases a year for two years.
  ASSERT_EQ(rate.size(), 16u);
  // The history comes back oldest first, with no two releases on one day.
  for (std::size_t i = 1; i < rate.size(); ++i)
    EXPECT_LT(*rate[i - 1].event.date, *rate[i].event.date);
  // The same currency and name do have a history under fx_street, so an empty answer shows that
  // the sources are kept apart.
  EXPECT_TRUE(store.history(EventSource::forex_factory, "MXN", "Inflation Rate y/y").empty());
}

}  // namespace
}  // namespace fxstore::testing
