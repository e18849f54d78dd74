// The widget page read straight into rich events: all-day and tentative rows stay such (never a
// release at midnight) and print nothing, the volatility column gives the impact, clock rows
// agree with the rows the queries return, and a day takes the same year on both sites.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brellin/brellin.hpp"
#include "brellin/calendar_events.hpp"
#include "fxcore/calendar_event.hpp"
#include "kelo/calendar_events.hpp"

namespace {

using namespace std::chrono_literals;
using fxcore::Impact;
using fxcore::Timing;
using std::chrono::year_month_day;

// The currencies passed to the reader as its filter. The rows built below are all in USD, so none
// is lost to it.
const std::vector<std::string> kMajors = {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};

// Carries an extra class and a column span, so the date has to be found by the cell's class and
// not by the row's exact markup.
std::string date_row(const std::string& date) {
  return "<tr class=\"fxst-dateRow\"><td class=\"fxst-td-date\" colspan=\"8\">" + date +
         "</td></tr>";
}

std::string event_row(const std::string& time, const std::string& volatility = "") {
  std::string row =
      "<tr class=\"fxst-tr-event fxit-eventrow fxst-oddRow\"><td class=\"fxst-td-time\">" + time +
      "</td><td class=\"fxst-td-country\"><b class=\"fxst-flag\" title=\"United States\">US</b>"
      "</td><td class=\"fxst-td-currency\">USD</td><td class=\"fxst-td-event\"><a "
      "class=\"fxst-eventurl\" href=\"/e/1\">Nonfarm Payrolls</a></td>";
  // An empty `volatility` leaves the whole cell out, which stands for a page sent without that
  // column rather than for an unrated event.
  if (!volatility.empty())
    row += "<td class=\"fxst-td-vol\"><span class=\"fxst-vol " + volatility + "\"></span></td>";
  return row +
         "<td class=\"fxst-td-act\"></td><td class=\"fxst-td-cons\">175K</td>"
         "<td class=\"fxst-td-prev\">-1.5%</td></tr>";
}

std::string page(const std::string& rows) {
  return "<table class=\"fxst-table fxst-calendar\"><tbody>" + rows + "</tbody></table>";
}

// `time_of_day` holds a value only for a clock time. Midnight is 0 minutes, while an untimed row
// has no value at all, and the test relies on telling the two apart.
struct TimeCase {
  std::string cell;
  Timing timing;
  std::optional<std::chrono::minutes> time_of_day;
  std::string time_text;
};

TEST(WidgetEvents, TimeWordsStayUntimedAndPrintNothing) {
  // `time_text` must keep the cell as written, so "24h" and "24H" stay distinct although both mean
  // all day. "n/a" counts as tentative, and just the empty cell is untimed.
  const std::vector<TimeCase> cases = {
      {"08:30", Timing::clock, 8h + 30min, "08:30"},
      {"00:00", Timing::clock, 0min, "00:00"},  // a release at midnight is one
      {"24h", Timing::all_day, std::nullopt, "24h"},
      {"24H", Timing::all_day, std::nullopt, "24H"},
      {"Tentative", Timing::tentative, std::nullopt, "Tentative"},
      {"n/a", Timing::tentative, std::nullopt, "n/a"},
      {"", Timing::untimed, std::nullopt, ""},
  };
  for (const TimeCase& time : cases) {
    SCOPED_TRACE("time cell \"" + time.cell + "\"");
    // GoogleTest allows one standard output capture at a time, and fetching the text ends it. It
    // is therefore fetched before the ASSERT, which could otherwise leave the test with the
    // capture still open.
    testing::internal::CaptureStdout();
    // The last argument is the reference day for the missing year: January 9 is nearest to January
    // 5, 2026, in 2026 itself.
    const auto events = brellin::read_calendar_events(
        page(date_row("Friday, Jan 09") + event_row(time.cell)), kMajors, 2026y / 1 / 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].date, year_month_day(2026y / 1 / 9));
    EXPECT_EQ(fxcore::timing(events[0]), time.timing);
    EXPECT_EQ(events[0].time_of_day, time.time_of_day);
    EXPECT_EQ(events[0].time_text, time.time_text);
  }
}

TEST(WidgetEvents, UnreadableDatePrintsTheRowsLineAndLeavesNoDate) {
  testing::internal::CaptureStdout();
  // Both rows share the unreadable date. The clock row and the all-day row are still returned,
  // each with no date instead of a guessed one.
  const auto events = brellin::read_calendar_events(
      page(date_row("Someday, Jan 09") + event_row("08:30") + event_row("24h")), kMajors,
      2026y / 1 / 5);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_THAT(printed, testing::StartsWith("Error parsing datetime: Someday, Jan 09 08:30, "));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].date);
  EXPECT_FALSE(events[1].date);
}

TEST(WidgetEvents, VolatilityColumnGivesTheImpact) {
  // The number at the end of the class gives the level: 3 is high, 2 medium and 1 low. The last
  // row has no such cell and must come out as unknown, not low.
  const auto events = brellin::read_calendar_events(
      page(date_row("Friday, Jan 09") + event_row("08:30", "fxst-vol-3") +
           event_row("09:00", "fxst-vol-2") + event_row("10:00", "fxst-vol-1") +
           event_row("11:00")),
      kMajors, 2026y / 1 / 5);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].impact, Impact::high);
  EXPECT_EQ(events[1].impact, Impact::medium);
  EXPECT_EQ(events[2].impact, Impact::low);
  EXPECT_EQ(events[3].impact, Impact::unknown);  // no such column
}

// Clock rows read directly equal the rows the queries return made rich; the rows made rich lose
// the untimed words to midnight, the direct reading does not.
TEST(WidgetEvents, ClockRowsAgreeWithTheQueriesRows) {
  const std::string html = page(date_row("Friday, Jan 09") + event_row("13:30", "fxst-vol-3") +
                                event_row("24h") + date_row("Monday, Jan 12") + event_row("02:00"));
  const auto direct = brellin::read_calendar_events(html, kMajors, 2026y / 1 / 5);
  ASSERT_EQ(direct.size(), 3u);
  // Each pair is an index into `direct` and the date text a query would give that row. Index 1,
  // the "24h" row, is left out because its row form would say midnight.
  const std::vector<std::pair<std::size_t, std::string>> clock_rows = {{0, "2026.01.09 13:30:00"},
                                                                       {2, "2026.01.12 02:00:00"}};
  for (const auto& [k, date] : clock_rows) {
    fxcore::CalendarEvent from_row = direct[k];
    // Clearing the impact on the copy removes the one difference to be expected, so the comparison
    // below can cover the whole event.
    from_row.impact = Impact::unknown;  // the rows have no impact
    // Written out by hand in the shape the queries return, with all eight keys. The empty actual
    // value matches the empty cell in `event_row`.
    const brellin::WidgetEvent row{
        {"date", date},         {"currency", "USD"},           {"country", "United States"},
        {"country_code", "US"}, {"event", "Nonfarm Payrolls"}, {"actual", ""},
        {"consensus", "175K"},  {"previous", "-1.5%"}};
    EXPECT_EQ(brellin::to_calendar_event(row), from_row) << date;
  }
  EXPECT_EQ(fxcore::timing(direct[1]), Timing::all_day);
}

// One rule for the year of a day written without one, whichever site lists it.
TEST(WidgetEvents, BothSitesGiveADayTheSameYear) {
  struct YearCase {
    std::string widget_date;
    std::string forex_date;
    year_month_day reference;
    std::optional<year_month_day> expected;
  };
  // The year nearest the reference is chosen: from January 3, 2026, December 31 is 3 days back in
  // 2025, and from December 28, 2025, January 2 is 5 days ahead in 2026. From December 30, 2027,
  // the next February 29 is 61 days off, in 2028. Where the nearest year lacks the day, there is
  // no date at all.
  const std::vector<YearCase> cases = {
      {"Wednesday, Dec 31", "Wed Dec 31", 2026y / 1 / 3, 2025y / 12 / 31},
      {"Friday, Jan 02", "Fri Jan 2", 2025y / 12 / 28, 2026y / 1 / 2},
      {"Thursday, Feb 29", "Thu Feb 29", 2024y / 3 / 1, 2024y / 2 / 29},
      {"Thursday, Feb 29", "Thu Feb 29", 2025y / 3 / 1, std::nullopt},     // 2025 has none
      {"Tuesday, Feb 29", "Tue Feb 29", 2027y / 12 / 30, 2028y / 2 / 29},  // the next year
  };
  for (const YearCase& day : cases) {
    SCOPED_TRACE(day.widget_date);
    // The case without a date may print a message. Capturing it keeps the test output quiet, and
    // the text is dropped because this test compares only dates.
    testing::internal::CaptureStdout();
    const auto widget = brellin::read_calendar_events(
        page(date_row(day.widget_date) + event_row("08:30")), kMajors, day.reference);
    // This site writes the same day in its own way: short names, a 12-hour time, and the table
    // inside the second section of the body. Both readers get the same reference day, so a
    // difference in year can come only from their rules.
    const auto forex = kelo::read_calendar_events(
        "<body><section></section><section><table><tr><td class=\"date\">" + day.forex_date +
            "</td><td class=\"calendar__time\">8:30am</td><td class=\"currency\">USD</td>"
            "<td class=\"event\">CPI</td></tr></table></section></body>",
        day.reference);
    (void)testing::internal::GetCapturedStdout();
    // Each list must hold its single event before it is indexed. A day the year lacks still gives
    // an event, just one without a date.
    ASSERT_EQ(widget.size(), 1u);
    ASSERT_EQ(forex.size(), 1u);
    EXPECT_EQ(widget[0].date, day.expected);
    EXPECT_EQ(forex[0].date, day.expected);
  }
}

}  // namespace
