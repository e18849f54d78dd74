// The generated widget pages, fetched through the DemoService by the real FX Street client.

#include <gtest/gtest.h>

#include <algorithm>

#include "demo_test_support.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace demotest;

// What one query should give: the rows returned and the number of messages printed on the way. The
// two are built together because a row with an unreadable time adds to both.
struct Expected {
  brellin::WidgetEvents events;
  std::size_t unreadable_times = 0;  // rows the parser reports and keeps without a date
};

// What the FX Street client should make of the widget rows of `first` to `last`.
Expected expected_events(year_month_day first, year_month_day last) {
  const std::vector<std::string> majors = {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};
  Expected expected;
  for (const auto& row : fxdemo::widget_events(first, last, 3, demo_today)) {
    // Rows in other currencies are skipped before their time is looked at, so a tentative release
    // in a minor currency adds neither an event nor an expected message.
    if (std::find(majors.begin(), majors.end(), row.currency) == majors.end())
      continue;
    std::string date;
    // Rows without a clock time but with a known day are expected at midnight of that day.
    if (row.time == "24h" || row.time == "n/a") {
      date = widget_date_text(row.date, "00:00");
    } else if (row.time == "Tentative") {
      // The date stays empty here and the row is still added below, so a tentative release costs a
      // message but not its event.
      ++expected.unreadable_times;
    } else {
      date = widget_date_text(row.date, row.time);
    }
    // Whole events are compared with ==, so the key names and texts here must equal the client's
    // exactly, including blank figures.
    expected.events.push_back(brellin::WidgetEvent{{"date", date},
                                                   {"currency", row.currency},
                                                   {"country", row.country},
                                                   {"country_code", row.country_code},
                                                   {"event", row.event},
                                                   {"actual", row.actual},
                                                   {"consensus", row.consensus},
                                                   {"previous", row.previous}});
  }
  return expected;
}

std::size_t count_lines_starting(const std::vector<std::string>& lines, std::string_view start) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(),
                    [start](const std::string& line) { return line.starts_with(start); }));
}

// Runs each kind of query through the client and compares both the events and the printed lines
// with what expected_events works out from the same rows.
TEST_F(DemoServiceTest, WidgetQueriesGetTheRowsOfTheirDaysOfTheMajorCurrencies) {
  const brellin::Brellin client = widget_client();
  struct Case {
    const char* query;
    year_month_day first;
    year_month_day last;
  };
  // The relative queries are resolved from demo_today, 5 March 2026: tomorrow is the 6th, the week
  // runs from Sunday the 1st to Saturday the 7th, and the month covers the 1st to the 31st.
  const Case cases[] = {
      {"range", 2026y / March / 2, 2026y / March / 13},
      {"today", demo_today, demo_today},
      {"tomorrow", 2026y / March / 6, 2026y / March / 6},
      {"week", 2026y / March / 1, 2026y / March / 7},
      {"month", 2026y / March / 1, 2026y / March / 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::string query = c.query;
    // A new capture for each case keeps the messages of one query out of the count of the next.
    fxtest::StdoutCapture output;
    // The last branch takes whatever name is left, so a case added to the table needs its own
    // branch here or it would run month().
    const brellin::WidgetEvents events = query == "range"   ? client.range("20260302", "20260313")
                                         : query == "today" ? client.today()
                                         : query == "tomorrow" ? client.tomorrow()
                                         : query == "week"     ? client.week()
                                                               : client.month();
    const auto lines = output.lines();
    const Expected expected = expected_events(c.first, c.last);
    EXPECT_FALSE(expected.events.empty());
    EXPECT_EQ(events, expected.events);
    // The two counts work together: the first finds the expected number of parse messages, and the
    // second then leaves no room for any other line.
    EXPECT_EQ(count_lines_starting(lines, "Error parsing datetime: "), expected.unreadable_times);
    EXPECT_EQ(lines.size(), expected.unreadable_times) << output.text();
  }
}

// Checks the generated rows themselves, before any client filters them. Without minor currencies
// and unusual times among them, the query test above would have nothing to drop and no message to
// count.
TEST_F(DemoServiceTest, WidgetRowsShowMinorCurrenciesAndEveryKindOfTime) {
  const auto rows = fxdemo::widget_events(2026y / March / 1, 2026y / March / 31, 3, demo_today);
  const auto any = [&rows](auto predicate) {
    return std::any_of(rows.begin(), rows.end(), predicate);
  };
  for (const char* time : {"24h", "n/a", "Tentative"}) {
    EXPECT_TRUE(any([time](const auto& row) { return row.time == time; })) << time;
  }
  EXPECT_TRUE(any([](const auto& row) { return row.currency == "CNY"; }));
  EXPECT_TRUE(any([](const auto& row) { return row.currency == "MXN"; }));
  EXPECT_TRUE(any([](const auto& row) { return row.actual.starts_with('-'); }));
}

// The range starts on 10 March and ends on 2 March. It must come back as an empty list, not as an
// error or a printed message.
TEST_F(DemoServiceTest, AnEmptyOrBackwardRangeGivesNoEventsAndNoMessage) {
  const brellin::Brellin client = widget_client();
  fxtest::StdoutCapture output;
  EXPECT_TRUE(client.range("20260310", "20260302").empty());
  EXPECT_EQ(output.text(), "");
}

}  // namespace
