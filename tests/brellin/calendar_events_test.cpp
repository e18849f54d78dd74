// Widget events as rich events: date and time from the resolved "date", consensus as the
// forecast, figure texts with their numbers and units, never a made-up figure.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "brellin/calendar_events.hpp"

namespace {

using namespace std::chrono_literals;
using fxcore::Figure;

// Builds a complete row of eight text values in which only the date and the three figures vary;
// the rest stays a US payrolls event, so the checks can use fixed values.
brellin::WidgetEvent widget_event(const std::string& date, const std::string& actual,
                                  const std::string& consensus, const std::string& previous) {
  return brellin::WidgetEvent{
      {"date", date},           {"currency", "USD"},           {"country", "United States"},
      {"country_code", "US"},   {"event", "Nonfarm Payrolls"}, {"actual", actual},
      {"consensus", consensus}, {"previous", previous}};
}

TEST(WidgetCalendarEvents, CarriesEveryFieldTheRowHas) {
  const fxcore::CalendarEvent event =
      brellin::to_calendar_event(widget_event("2026.01.09 13:30:00", "", "175K", "-1.5%"));
  EXPECT_EQ(event.source, fxcore::EventSource::fx_street);
  EXPECT_EQ(event.date, std::chrono::year_month_day(2026y / 1 / 9));
  EXPECT_EQ(event.time_of_day, 13h + 30min);
  EXPECT_EQ(event.time_text, "13:30");
  EXPECT_EQ(event.currency, "USD");
  EXPECT_EQ(event.country_code, "US");
  EXPECT_EQ(event.name, "Nonfarm Payrolls");
  EXPECT_EQ(event.actual, Figure{});  // not released: empty, no number
  // The number is kept as written, with its unit beside it: "175K" gives 175.0 and "K", not
  // 175000.
  EXPECT_EQ(event.forecast, (Figure{"175K", 175.0, "K", fxcore::Outcome::none}));
  EXPECT_EQ(event.previous, (Figure{"-1.5%", -1.5, "%", fxcore::Outcome::none}));
  // The row has no impact member, so the event says unknown and does not guess a level.
  EXPECT_EQ(event.impact, fxcore::Impact::unknown);
  // The key joins source, date, currency and name; the time of day is not in it.
  EXPECT_EQ(fxcore::event_key(event), "fx_street|2026-01-09|USD|Nonfarm Payrolls");
}

TEST(WidgetCalendarEvents, UnreadableDatesLeaveNoDate) {
  // In turn: no text, a day February lacks, an hour past 23, the wrong separators and plain junk.
  // The time goes with the date, even where 10:00:00 alone would be readable.
  for (const std::string date :
       {"", "2026.02.30 10:00:00", "2026.01.09 24:00:00", "2026-01-09 13:30:00", "x"}) {
    const fxcore::CalendarEvent event =
        brellin::to_calendar_event(widget_event(date, "0.1", "", ""));
    EXPECT_FALSE(event.date) << date;
    EXPECT_FALSE(event.time_of_day) << date;
    // A bad date does not cost the event its figures.
    EXPECT_EQ(event.actual.value, 0.1) << date;
  }
  // Even a row with no members yields an event, so two rows in give two events out.
  EXPECT_EQ(brellin::to_calendar_events({widget_event("", "", "", ""), {}}).size(), 2u);
}

}  // namespace
