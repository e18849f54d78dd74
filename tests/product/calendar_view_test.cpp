// The calendar view: which events a trader's filters keep, and their rows in the display zone.

#include <gtest/gtest.h>

#include "fxproduct/calendar_view.hpp"

namespace {

using namespace std::chrono;
using fxcore::CalendarEvent;
using fxproduct::CalendarView;

// The id joins currency and time text, as in "USD8:00pm", so the filter cases can list the events
// they expect by name. It has to be built first, because both strings are moved from afterwards.
CalendarEvent release(std::string currency, fxcore::Impact impact, year_month_day date,
                      std::optional<minutes> time, std::string time_text) {
  CalendarEvent event;
  event.id = currency + time_text;
  event.currency = std::move(currency);
  event.impact = impact;
  event.date = date;
  event.time_of_day = time;
  event.time_text = std::move(time_text);
  event.name = "CPI m/m";
  return event;
}

// Sets the two zones only; the day, currency and impact filters stay unset, and a test adds those
// it needs.
CalendarView new_york_to(std::string display_zone) {
  CalendarView view;
  view.page_zone = "America/New_York";
  view.display_zone = std::move(display_zone);
  return view;
}

TEST(CalendarView, TheRowOfATimedReleaseIsInTheDisplayZoneWithItsInstant) {
  // In May New York is four hours behind UTC, so 20:00 on the 1st is midnight UTC on the 2nd,
  // which is 09:00 in Tokyo. The row's date moves on a day with it.
  CalendarEvent event = release("USD", fxcore::Impact::high, 2026y / 5 / 1, 20h, "8:00pm");
  event.actual = {"0.4%", 0.4, "%", fxcore::Outcome::better};
  event.previous = {"0.3%", 0.3, "%", fxcore::Outcome::none};
  const fxcore::Records rows = fxproduct::event_rows({event}, new_york_to("Asia/Tokyo"));
  ASSERT_EQ(rows.size(), 1U);
  const fxcore::Record& row = rows[0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : row)
    keys.push_back(key);
  // Compares order as well as names: the columns of a row must follow `event_row_fields`.
  EXPECT_EQ(keys, fxproduct::event_row_fields());
  EXPECT_EQ(row.at("date").text(), "2026-05-02");
  EXPECT_EQ(row.at("time").text(), "09:00");
  // The page's own wording is kept beside the converted time.
  EXPECT_EQ(row.at("time_text").text(), "8:00pm");
  EXPECT_EQ(row.at("zone").text(), "Asia/Tokyo");
  EXPECT_EQ(row.at("instant").text(), "2026-05-02T00:00:00Z");
  EXPECT_EQ(row.at("actual").text(), "0.4%");
  EXPECT_DOUBLE_EQ(row.at("actual_value").floating(), 0.4);
  EXPECT_EQ(row.at("actual_mark").text(), "better");
  // The page gave no forecast: absent, never 0.
  EXPECT_TRUE(row.at("forecast").is_absent());
  EXPECT_TRUE(row.at("forecast_value").is_absent());
  EXPECT_TRUE(row.at("previous_revised_from").is_absent());
}

TEST(CalendarView, AnUntimedReleaseKeepsItsDayAndHasNoInstant) {
  const CalendarEvent event =
      release("EUR", fxcore::Impact::non_economic, 2026y / 5 / 1, std::nullopt, "All Day");
  // Without a time there is nothing to convert, so the date stays the page's 1 May even though
  // Tokyo is ahead.
  const fxcore::Records rows = fxproduct::event_rows({event}, new_york_to("Asia/Tokyo"));
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].at("date").text(), "2026-05-01");
  EXPECT_TRUE(rows[0].at("time").is_absent());
  EXPECT_TRUE(rows[0].at("instant").is_absent());
}

// The day filter applies to the day shown: an evening release in New York is the next day in
// Tokyo, and so belongs to that day's view.
TEST(CalendarView, FiltersKeepByCurrencyImpactAndShownDay) {
  // Shown in Tokyo, 13 hours ahead, the first event falls at 09:00 on 1 May and the two at 10:00
  // fall at 23:00 that day. The one at noon becomes 01:00 on 2 May and drops out of every case.
  // The tentative one has no time and stays on its page day.
  const fxcore::CalendarEvents events{
      release("USD", fxcore::Impact::high, 2026y / 4 / 30, 20h, "8:00pm"),
      release("USD", fxcore::Impact::low, 2026y / 5 / 1, 10h, "10:00am"),
      release("JPY", fxcore::Impact::high, 2026y / 5 / 1, 10h, "10:00am"),
      release("USD", fxcore::Impact::unknown, 2026y / 5 / 1, std::nullopt, "Tentative"),
      release("USD", fxcore::Impact::high, 2026y / 5 / 1, 12h, "12:00pm"),
  };
  struct Case {
    const char* what;
    std::set<std::string> currencies;
    std::optional<fxcore::Impact> lowest;
    std::vector<std::string> ids;
  };
  // An empty currency set and an unset lowest impact filter nothing, so the first case tests the
  // day alone and keeps even the unknown impact.
  const Case cases[] = {
      {"all of the first of May in Tokyo",
       {},
       {},
       {"USD8:00pm", "USD10:00am", "JPY10:00am", "USDTentative"}},
      {"USD only", {"USD"}, {}, {"USD8:00pm", "USD10:00am", "USDTentative"}},
      {"medium and up leaves unknown impact out",
       {},
       fxcore::Impact::medium,
       {"USD8:00pm", "JPY10:00am"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalendarView view = new_york_to("Asia/Tokyo");
    view.first_day = 2026y / 5 / 1;
    view.last_day = 2026y / 5 / 1;
    view.currencies = c.currencies;
    view.lowest_impact = c.lowest;
    std::vector<std::string> ids;
    for (const auto& row : fxproduct::event_rows(events, view))
      ids.push_back(row.at("id").text());
    // The order counts too: rows come out in the order of the events given.
    EXPECT_EQ(ids, c.ids);
  }
}

}  // namespace
