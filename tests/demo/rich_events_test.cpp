// The generated calendar read back as rich events, and the live calendar: releases, revisions
// and moves as its clock goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "demo_test_support.hpp"
#include "kelo/calendar_events.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace demotest;
using fxcore::Outcome;

// Renders the generated events to a page, parses that page and compares the two lists index by
// index, so order has to survive the round trip. The size check is an ASSERT because rich[i] is
// indexed by the length of events.
TEST(RichDemoCalendar, EveryGeneratedEventReadsBackWithWhatThePageSays) {
  const auto events =
      fxdemo::calendar_events(2026y / February / 26, 2026y / March / 10, 2, demo_today);
  const auto rich = kelo::read_calendar_events(fxdemo::render_calendar_page(events), demo_today);
  ASSERT_EQ(rich.size(), events.size());
  std::map<Outcome, int> marks;
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    const fxdemo::CalendarEvent& event = events[i];
    EXPECT_EQ(rich[i].date, event.date);
    EXPECT_EQ(rich[i].time_text, event.time);
    EXPECT_EQ(rich[i].impact, fxdemo::core_impact(event.impact));
    EXPECT_EQ(rich[i].actual.text, event.actual);
    EXPECT_EQ(rich[i].forecast.text, event.forecast);
    EXPECT_EQ(rich[i].previous.text, event.previous);
    EXPECT_EQ(rich[i].previous_revised_from, event.revised_from);
    EXPECT_EQ(rich[i].id, std::to_string(event.id));
    EXPECT_EQ(rich[i].detail_url, "https://www.forexfactory.com/calendar#detail=" + rich[i].id);
    // Empty figures stay empty: future releases, speeches and holidays.
    EXPECT_EQ(rich[i].actual.value.has_value(), !event.actual.empty() && event.actual[0] != '<');
    // A mark only on a released figure that missed or beat its forecast.
    const Outcome mark = rich[i].actual.mark;
    ++marks[mark];
    if (mark != Outcome::none) {
      // A mark compares the actual with the forecast, so both values must have been parsed. The
      // ASSERT also guards the two dereferences below it.
      ASSERT_TRUE(rich[i].actual.value && rich[i].forecast.value);
      const bool higher = *rich[i].actual.value > *rich[i].forecast.value;
      // For names containing "Unemployment" or "Claim" a smaller figure is the good one, which
      // flips the comparison. With an actual of 210 against a forecast of 220, higher is false and
      // lower_better is true; they differ, so the mark must be better. Under any other name the
      // same figures must give worse.
      const bool lower_better = event.name.find("Unemployment") != std::string::npos ||
                                event.name.find("Claim") != std::string::npos;
      EXPECT_EQ(mark == Outcome::better, higher != lower_better) << event.name;
    }
  }
  // The checks on marks run only for marked figures, so they would pass on a calendar without
  // marks. These tallies make sure that both outcomes turned up often enough to have been tested.
  EXPECT_GT(marks[Outcome::better], 20);
  EXPECT_GT(marks[Outcome::worse], 20);
}

TEST(RichDemoCalendar, FewHighImpactEventsManyLowOnes) {
  std::map<fxdemo::Impact, int> count;
  for (const auto& event : fxdemo::calendar_events(2026y / March / 1, 2026y / March / 31, 4))
    ++count[event.impact];
  EXPECT_LT(count[fxdemo::Impact::high], count[fxdemo::Impact::medium]);
  // Integer arithmetic: with 41 low events the bound is 123 / 2 = 61, so medium events may
  // outnumber low ones, but by less than half.
  EXPECT_LT(count[fxdemo::Impact::medium], count[fxdemo::Impact::low] * 3 / 2);
}

// The same week at two moments of the page's wall clock.
std::vector<fxdemo::CalendarEvent> week_at(local_seconds now) {
  // The dates and the last argument are fixed, so two results can differ only through now.
  return fxdemo::calendar_events_at(2026y / March / 1, 2026y / March / 14, now, 7);
}

// Takes the same two weeks at 08:31 on demo_today and again 30 hours later, at 14:31 the next day,
// then follows each event from the first snapshot into the second.
TEST(LiveDemoCalendar, ReleasesAtTheirTimeAndKeepsEveryChangeLater) {
  const local_seconds morning = local_days{demo_today} + 8h + 31min;
  const local_seconds later = morning + 30h;
  const auto before = week_at(morning);
  const auto after = week_at(later);
  EXPECT_EQ(before, week_at(morning)) << "the same clock gives the same calendar";
  ASSERT_EQ(before.size(), after.size());

  // Events are matched by id because a moved release need not keep its index. The pointers refer
  // to elements of after, which must stay unchanged while the map is in use.
  std::map<std::uint32_t, const fxdemo::CalendarEvent*> by_id;
  for (const auto& event : after)
    by_id[event.id] = &event;
  int released = 0, forecasts_revised = 0, moved = 0, previous_revised = 0;
  for (const auto& event : before) {
    // at() throws when an id has vanished from the later snapshot, which fails the test.
    const fxdemo::CalendarEvent& then = *by_id.at(event.id);
    const local_seconds day = local_days{event.date};
    const auto clock = kelo::ForexFactory("").convert_to_datetime(event.time);
    if (!event.previous.empty()) {  // a release with figures
      // Out once the clock has passed its time; all-day and unconfirmed ones the next day.
      const local_seconds at =
          clock ? day + hours{clock->hour} + minutes{clock->minute} : day + days{1};
      // The comparison includes equality, so a figure is out from the very minute of its release.
      // At 08:31 an 8:30am release of that day must have its actual, while an all-day one counts
      // from the following midnight and must still be blank.
      EXPECT_EQ(!event.actual.empty(), at <= morning) << event.name << " " << event.time;
    }
    if (!event.actual.empty()) {
      EXPECT_EQ(then.actual, event.actual) << "a released figure stays";
    }
    // Each condition adds 0 or 1. An event counts as released only if its figure was blank in the
    // first snapshot and filled in the second.
    released += event.actual.empty() && !then.actual.empty();
    forecasts_revised += event.forecast != then.forecast;
    moved += event.time != then.time;
    previous_revised += event.revised_from.empty() && !then.revised_from.empty();
  }
  // The loop would also accept a calendar that never changes, so these totals require each kind of
  // change to have happened at least once within the 30 hours.
  EXPECT_GT(released, 20);
  EXPECT_GT(forecasts_revised, 0);
  EXPECT_GT(moved, 0);
  EXPECT_GT(previous_revised, 0);
}

TEST(LiveDemoCalendar, PagesOfTheLiveCalendarKeepTheRecordConformance) {
  const local_seconds now = local_days{demo_today} + 14h;
  const auto events = fxdemo::calendar_events_at(2026y / March / 1, 2026y / March / 7, now, 3);
  // The page must be asked for with exactly the arguments used for events, or the comparisons by
  // index below would be between different calendars.
  const std::string page = fxdemo::calendar_page_at(2026y / March / 1, 2026y / March / 7, now, 3);
  // The capture starts before either reader runs, so anything printed while parsing ends up in it
  // and fails the check for empty output.
  fxtest::StdoutCapture output;
  const auto records = kelo::ForexFactory("").parse_soup_data(page);
  const auto rich = kelo::read_calendar_events(page, demo_today);
  EXPECT_EQ(output.text(), "");
  ASSERT_EQ(records.size(), events.size());
  ASSERT_EQ(rich.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(records[i].at("Name").text(), events[i].name);
    EXPECT_EQ(rich[i].time_text, events[i].time);
    EXPECT_EQ(rich[i].forecast.text, events[i].forecast);
  }
}

}  // namespace
