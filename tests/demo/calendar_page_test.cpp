// The generated calendar read back through the real calendar parser.

#include <gtest/gtest.h>

#include <algorithm>

#include "demo_test_support.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace demotest;

// Builds the record the parser should return for one generated event. The three figures pass
// through the client's own convert_to_float, so a comparison shows that the page carries their
// text intact, not that the conversion itself is right.
kelo::EventRecord expected_record(const kelo::ForexFactory& client,
                                  const fxdemo::CalendarEvent& event) {
  return kelo::EventRecord{{"Date", calendar_date_text(event.date)},
                           {"Time", event.time},
                           {"Currency", event.currency},
                           {"Name", event.name},
                           {"Actual", client.convert_to_float(event.actual)},
                           {"Forecast", client.convert_to_float(event.forecast)},
                           {"Previous", client.convert_to_float(event.previous)}};
}

TEST(CalendarPage, EveryGeneratedEventParsesBackToItsRecord) {
  const kelo::ForexFactory client("");
  for (const std::uint32_t seed : {1u, 2u, 99u}) {
    SCOPED_TRACE(seed);
    // The period crosses a month end and has demo_today inside it, so dates on both sides of today
    // are read back.
    const auto events =
        fxdemo::calendar_events(2026y / February / 26, 2026y / March / 10, seed, demo_today);
    fxtest::StdoutCapture output;
    const auto records = client.parse_soup_data(fxdemo::render_calendar_page(events));
    EXPECT_EQ(output.text(), "") << "the page must parse without a warning";
    // Stops the test here on a mismatch, because the loop indexes records by the positions of
    // events.
    ASSERT_EQ(records.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(records[i], expected_record(client, events[i])) << "row " << i;
    }
  }
}

TEST(CalendarPage, PageForRowsHoldsThatManyRowsAtAboutTwoKilobytesEach) {
  const std::string page = fxdemo::calendar_page_for_rows(1000);
  // For 1000 rows the bounds come to 1,600 to 2,600 bytes a row, with the page around the table
  // counted in.
  EXPECT_GT(page.size(), 1'600'000u);
  EXPECT_LT(page.size(), 2'600'000u);
  EXPECT_EQ(kelo::ForexFactory("").parse_soup_data(page).size(), 1000u);
  EXPECT_TRUE(fxdemo::calendar_page_for_rows(0).find("calendar__table") != std::string::npos);
}

// Picks one day's events out of a month and compares them, order included, with that day generated
// alone. This holds only while a day's events depend on the seed and the day, not on where the
// period starts; the first and last day of the month cover the edges.
TEST(CalendarPage, ADayLooksTheSameAloneAndWithinAMonth) {
  const auto month = fxdemo::calendar_events(2026y / March / 1, 2026y / March / 31, 5, demo_today);
  for (const year_month_day day : {2026y / March / 1, demo_today, 2026y / March / 31}) {
    std::vector<fxdemo::CalendarEvent> from_month;
    std::copy_if(month.begin(), month.end(), std::back_inserter(from_month),
                 [day](const fxdemo::CalendarEvent& event) { return event.date == day; });
    EXPECT_EQ(fxdemo::calendar_events(day, day, 5, demo_today), from_month);
  }
  // Equal arguments must give the same page, character for character.
  EXPECT_EQ(fxdemo::calendar_page(2026y / March / 2, 2026y / March / 6, 5),
            fxdemo::calendar_page(2026y / March / 2, 2026y / March / 6, 5));
  // A period whose end lies before its start yields no events.
  EXPECT_TRUE(fxdemo::calendar_events(2026y / March / 6, 2026y / March / 2).empty());
}

// The window and the parser suites rely on a month holding every kind of row.
TEST(CalendarPage, AMonthHoldsEveryKindOfRow) {
  const auto events = fxdemo::calendar_events(2026y / March / 1, 2026y / March / 31, 1, demo_today);
  const auto any = [&events](auto predicate) {
    return std::any_of(events.begin(), events.end(), predicate);
  };
  // Over 31 days these bounds mean roughly 26 to 42 events a day.
  EXPECT_GT(events.size(), 800u);
  EXPECT_LT(events.size(), 1300u);
  EXPECT_TRUE(any([](const auto& e) { return e.time == "All Day"; }));
  EXPECT_TRUE(any([](const auto& e) { return e.time == "Tentative"; }));
  // An empty actual beside a filled forecast must occur, so that a missing figure is among the
  // rows.
  EXPECT_TRUE(any([](const auto& e) { return e.actual.empty() && !e.forecast.empty(); }));
  EXPECT_TRUE(any([](const auto& e) { return !e.revised_from.empty(); }));
  EXPECT_TRUE(any([](const auto& e) { return e.actual.starts_with('-'); }));
  EXPECT_TRUE(any([](const auto& e) { return e.actual == "<0.1%"; }));
  for (const char unit : {'%', 'K', 'M', 'B'}) {
    EXPECT_TRUE(any([unit](const auto& e) { return e.actual.ends_with(unit); })) << unit;
  }
  std::vector<std::string> currencies;
  for (const auto& event : events)
    currencies.push_back(event.currency);
  // unique drops only neighbouring duplicates, hence the sort first. The comparison is exact, so a
  // currency added to the generator fails here just as a lost one does, and the expected list must
  // stay in alphabetical order.
  std::sort(currencies.begin(), currencies.end());
  currencies.erase(std::unique(currencies.begin(), currencies.end()), currencies.end());
  EXPECT_EQ(currencies, (std::vector<std::string>{"AUD", "CAD", "CHF", "CNY", "EUR", "GBP", "JPY",
                                                  "NZD", "USD"}));
}

}  // namespace
