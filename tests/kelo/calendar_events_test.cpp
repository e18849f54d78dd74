// Rich events from small calendar pages: impact, figure texts and numbers, marks, revisions,
// all-day and tentative rows, the year of each day, identity; and agreement with the records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace std::chrono_literals;
using fxcore::CalendarEvent;
using fxcore::Figure;
using fxcore::Impact;
using fxcore::Outcome;
using std::chrono::year_month_day;

// `content` goes in unescaped, so a case can pass markup such as a span with a class, and its tags
// become part of the cell.
std::string td(const std::string& kind, const std::string& content) {
  return "<td class=\"calendar__cell " + kind + "\">" + content + "</td>";
}

std::string impact_span(const std::string& icon_class, const std::string& title) {
  return "<span class=\"icon " + icon_class + "\" title=\"" + title + "\"></span>";
}

// Holds the cell contents of one calendar row. The defaults make a row that is named and has a
// currency, so a test sets just the fields it is about. Designated initializers must follow the
// order of declaration, so moving a field breaks the rows that name several.
struct Row {
  std::string date = {};
  std::string time = {};
  std::string impact = {};  // content of the impact cell
  std::string name = "CPI m/m";
  std::string actual = {};
  std::string forecast = {};
  std::string previous = {};
  // Pasted straight after the closing quote of the class attribute, so a value has to start with a
  // space, as in " data-event-id=...".
  std::string attributes = {};  // of the tr
  std::string currency = "USD";
};

// Writes all cells even when their content is empty. An unset date or time is therefore an empty
// cell, which takes its value from the rows above, and not an absent one. The detail link is the
// same in each row, so the tests can expect "#detail=7" at the end of an address.
std::string render(const Row& row) {
  return "<tr class=\"calendar__row\"" + row.attributes + ">" + td("calendar__date", row.date) +
         td("calendar__time", row.time) + td("calendar__currency", row.currency) +
         td("calendar__impact", row.impact) + td("calendar__event event", row.name) +
         td("calendar__detail", "<a href=\"#detail=7\">open</a>") +
         td("calendar__actual", row.actual) + td("calendar__forecast", row.forecast) +
         td("calendar__previous", row.previous) + "</tr>";
}

// Puts the table in the second section, where the reader looks for it. The heading row has a th
// and no td, so it adds no event to the counts the tests check.
std::string page(const std::vector<Row>& rows) {
  std::string body;
  for (const Row& row : rows)
    body += render(row);
  return "<html><body><section>head</section><section><table><tr><th>Date</th></tr>" + body +
         "</table></section></body></html>";
}

// With the text alone this is a figure that could not be read: no number, no unit, no mark. The
// expected values of unreadable cells rely on these defaults.
Figure figure(std::string text, std::optional<double> value = std::nullopt, std::string unit = "",
              Outcome mark = Outcome::none) {
  return Figure{std::move(text), value, std::move(unit), mark};
}

struct ImpactCase {
  std::string cell;
  Impact expected;
};

// A known icon class is enough without a title ("ora" has an empty one), and the title decides
// where the class says nothing. The "redder" case shows that the class has to match as a whole: a
// test for the beginning "red" would wrongly give high.
TEST(CalendarEvents, ImpactFromIconClassOrTitle) {
  const std::vector<ImpactCase> cases = {
      {impact_span("icon--ff-impact-red", "High Impact Expected"), Impact::high},
      {impact_span("icon--ff-impact-ora", ""), Impact::medium},
      {impact_span("icon--ff-impact-yel", "Low Impact Expected"), Impact::low},
      {impact_span("icon--ff-impact-gra", "Non-Economic"), Impact::non_economic},
      {impact_span("icon--other", "High Impact Expected"), Impact::high},  // title only
      {impact_span("icon--other", "Non-Economic"), Impact::non_economic},
      {"", Impact::unknown},
      {impact_span("icon--ff-impact-redder", "Something"), Impact::unknown},
  };
  for (const ImpactCase& c : cases) {
    // One page per case, so nothing carries over from the case before.
    const auto events = kelo::read_calendar_events(
        page({Row{.date = "MonJan 5", .time = "8:30am", .impact = c.cell}}), 2026y / 1 / 5);
    ASSERT_EQ(events.size(), 1u) << c.cell;
    EXPECT_EQ(events[0].impact, c.expected) << c.cell;
  }
}

struct FigureCase {
  std::string cell;
  Figure expected;
};

TEST(CalendarEvents, FiguresKeepThePageTextAndReadTheirNumber) {
  // The unit is split off and does not scale the number: "-2.1B" gives -2.1 with unit "B", not
  // -2100000000. Thousands commas are dropped from the number but stay in the text. A cell that is
  // not wholly a figure, such as "3 pct", keeps its text and gets no number at all, not even the
  // 3. In HTML a "<" followed by a digit opens no tag, so "<0.1%" arrives as plain text.
  const std::vector<FigureCase> cases = {
      {"0.4%", figure("0.4%", 0.4, "%")},
      {"137K", figure("137K", 137, "K")},
      {"-2.1B", figure("-2.1B", -2.1, "B")},
      {"1.2M", figure("1.2M", 1.2, "M")},
      {"1,234.5", figure("1,234.5", 1234.5)},
      {"52.4", figure("52.4", 52.4)},
      {" <span>0.0%</span> ", figure("0.0%", 0.0, "%")},  // a real zero stays a zero
      {"", figure("")},                                   // empty: no number, never 0
      {"<0.1%", figure("<0.1%")},                         // a bound, not a figure
      {"n/a", figure("n/a")},
      {"3 pct", figure("3 pct")},
      {"<span class=\"better\">250K</span>", figure("250K", 250, "K", Outcome::better)},
      {"<span class=\"worse\">-0.3%</span>", figure("-0.3%", -0.3, "%", Outcome::worse)},
  };
  for (const FigureCase& c : cases) {
    const auto events = kelo::read_calendar_events(
        page({Row{.date = "Jan 5", .time = "8:30am", .actual = c.cell}}), 2026y / 1 / 5);
    ASSERT_EQ(events.size(), 1u) << c.cell;
    // Compares text, number, unit and mark together, so a right number with a lost mark still
    // fails.
    EXPECT_EQ(events[0].actual, c.expected) << c.cell;
  }
}

TEST(CalendarEvents, RevisedPreviousAndForecastWithoutMarks) {
  // The outer span carries two classes: "worse" becomes the mark, while the old figure comes from
  // the title, "Revised from 0.3%". The visible text, 0.4%, is the current figure; the nested icon
  // span has no text and adds nothing to it.
  const auto events = kelo::read_calendar_events(
      page({Row{.date = "Jan 5",
                .time = "8:30am",
                .forecast = "0.2%",
                .previous = "<span class=\"revised worse\" title=\"Revised from 0.3%\">0.4%"
                            "<span class=\"icon icon--revised\"></span></span>"}}),
      2026y / 1 / 5);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].forecast, figure("0.2%", 0.2, "%"));
  EXPECT_EQ(events[0].previous, figure("0.4%", 0.4, "%", Outcome::worse));
  EXPECT_EQ(events[0].previous_revised_from, "0.3%");
  EXPECT_TRUE(events[0].actual.empty());
}

TEST(CalendarEvents, TimesCarryDownAndWordsHaveNoClock) {
  // The third row has an empty time cell and takes both the text and the clock of the 8:30am above
  // it. Rows two to five have empty date cells and stay on 1 January until the last row brings its
  // own date.
  const auto events = kelo::read_calendar_events(
      page({Row{.date = "ThuJan 1", .time = "All Day", .name = "Bank Holiday"},
            Row{.time = "8:30am"}, Row{.time = "", .name = "Core CPI m/m"},
            Row{.time = "Tentative", .name = "FOMC Member Speaks"},
            Row{.time = "Day 2", .name = "ECB Forum"},
            Row{.date = "FriJan 2", .time = "2:00pm", .name = "Trade Balance"}}),
      2026y / 1 / 1);
  ASSERT_EQ(events.size(), 6u);
  // "Day 2" holds a digit but must not be read as two o'clock. The afternoon time is counted from
  // midnight, so 2:00pm is 14 hours.
  const std::vector<std::pair<std::string, std::optional<std::chrono::minutes>>> expected = {
      {"All Day", std::nullopt},   {"8:30am", 8h + 30min},  {"8:30am", 8h + 30min},
      {"Tentative", std::nullopt}, {"Day 2", std::nullopt}, {"2:00pm", 14h}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].time_text, expected[i].first) << i;
    EXPECT_EQ(events[i].time_of_day, expected[i].second) << i;
  }
  EXPECT_EQ(events[0].date, year_month_day(2026y / 1 / 1));
  EXPECT_EQ(events[3].date, year_month_day(2026y / 1 / 1));
  EXPECT_EQ(events[5].date, year_month_day(2026y / 1 / 2));
  // A start needs a clock time as well as a date: the holiday has its date but no time of day.
  EXPECT_FALSE(events[0].local_start());
  EXPECT_TRUE(events[1].local_start());
}

TEST(CalendarEvents, DaysTakeTheYearNearestToThePeriod) {
  // A week from Sunday 28 December 2025 to Saturday 3 January 2026, asked for as either year.
  const std::string week =
      page({Row{.date = "SunDec 28", .time = "7:00pm"}, Row{.date = "ThuJan 1", .time = "All Day"},
            Row{.date = "SatJan 3", .time = "9:00am"}});
  // The page gives no year, so the nearest one to the reference is taken. From 28 December 2025, 1
  // January is 4 days off in 2026 but 361 days off in 2025. From 3 January 2026, 28 December is 6
  // days off in 2025 but 359 in 2026. Both references must therefore date the week alike.
  for (const year_month_day reference : {2025y / 12 / 28, 2026y / 1 / 3}) {
    const auto events = kelo::read_calendar_events(week, reference);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].date, year_month_day(2025y / 12 / 28));
    EXPECT_EQ(events[1].date, year_month_day(2026y / 1 / 1));
    EXPECT_EQ(events[2].date, year_month_day(2026y / 1 / 3));
  }
  // 29 February only where the year has it; the nearest leap year is never made up.
  const auto leap =
      kelo::read_calendar_events(page({Row{.date = "Feb 29", .time = "1:00am"}}), 2028y / 2 / 15);
  ASSERT_EQ(leap.size(), 1u);
  EXPECT_EQ(leap[0].date, year_month_day(2028y / 2 / 29));
  const auto no_leap =
      kelo::read_calendar_events(page({Row{.date = "Feb 29", .time = "1:00am"}}), 2026y / 2 / 15);
  // A day that cannot be dated costs the event its date, not its place in the result.
  ASSERT_EQ(no_leap.size(), 1u);
  EXPECT_FALSE(no_leap[0].date);
}

TEST(CalendarEvents, IdentityAndDetailAddress) {
  const auto events = kelo::read_calendar_events(
      page({Row{.date = "Jan 5", .time = "8:30am", .attributes = " data-event-id=\"140321\""},
            Row{.time = "9:00am"}}),
      2026y / 1 / 5, "https://www.forexfactory.com/calendar?week=this");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, "140321");
  // The link in the cell is a bare fragment, so it is joined to the page address passed as the
  // third argument.
  EXPECT_EQ(events[0].detail_url, "https://www.forexfactory.com/calendar?week=this#detail=7");
  EXPECT_EQ(fxcore::event_key(events[0]), "forex_factory|id:140321");
  EXPECT_EQ(events[1].id, "");
  // Without an id the key is built from date, currency and name. The date here was carried down
  // from the first row, and the 9:00am does not enter the key.
  EXPECT_EQ(fxcore::event_key(events[1]), "forex_factory|2026-01-05|USD|CPI m/m");
}

TEST(CalendarEvents, SameRowsAsTheRecords) {
  // Kept and dropped by the records' rule: no name, or neither currency nor time, drops a row.
  const std::string html =
      page({Row{.date = "Jan 5", .time = "8:30am", .name = ""}, Row{.time = "", .currency = ""},
            Row{.time = "9:00am", .name = "PPI m/m", .currency = ""}, Row{.name = "GDP q/q"}});
  const kelo::ForexFactory client("key");
  const kelo::Records records = client.parse_soup_data(html);
  const auto events = kelo::read_calendar_events(html, 2026y / 1 / 5);
  // The two readers are held against each other and not against a fixed count, so changing the
  // keep rule in just one of them fails here. Names and currencies are compared by position, which
  // also ties their order.
  ASSERT_EQ(events.size(), records.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].name, records[i].at("Name").text());
    EXPECT_EQ(events[i].currency, records[i].at("Currency").text());
  }
}

TEST(CalendarEvents, AHugeTimeTextIsNotCopiedIntoEveryRowBelow) {
  // The accented letter takes two bytes in UTF-8, which makes 100,002 bytes in all.
  std::vector<Row> rows = {Row{.date = "Jan 5", .time = std::string(100'000, 'x') + "\u00e9"}};
  // Adds 1,999 rows with an empty time cell. Copying the full text into each would take about 200
  // MB.
  rows.resize(2'000, Row{.time = ""});
  const auto events = kelo::read_calendar_events(page(rows), 2026y / 1 / 5);
  ASSERT_EQ(events.size(), rows.size());
  EXPECT_EQ(events[0].time_text.size(), 100'002u);
  // The row that owns the text keeps it whole; what is carried down is cut to 64 bytes, for the
  // last row as for the second.
  EXPECT_EQ(events[1].time_text, std::string(64, 'x'));
  EXPECT_EQ(events.back().time_text, std::string(64, 'x'));
}

TEST(CalendarEvents, PageWithoutCalendarGivesNothing) {
  testing::internal::CaptureStdout();
  const auto events = kelo::read_calendar_events("", 2026y / 1 / 5);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(events.empty());
  // Matched as a part of the output, because an empty page also prints warnings about the missing
  // body and sections.
  EXPECT_THAT(printed, testing::HasSubstr("No tables found in document"));
}

// The rich queries against the loopback stand-in for the scraping service: the record queries'
// addresses, one fetch each, and the page's days dated within the period asked for.
class CalendarEventQueries : public testing::Test {
 protected:
  // The two rows lie on either side of New Year and carry no year, so each query has to supply a
  // period from which both can be dated.
  void SetUp() override {
    service_.reply_with(fxtest::CannedReply{
        200, page({Row{.date = "SunDec 27", .time = "7:00pm"},
                   Row{.date = "FriJan 1", .time = "All Day", .name = "Bank Holiday"}})});
  }

  // Gives a new client on each call, so the shift of one query cannot affect the next.
  kelo::ForexFactory client(std::int64_t shift = 0) const {
    kelo::ForexFactory result("key", shift);
    result.set_service_endpoint(service_.endpoint());
    return result;
  }

  // The addresses are in the order of the requests, so the last one belongs to the query just
  // made.
  std::vector<std::string> requested_pages() const {
    std::vector<std::string> pages;
    for (const fxtest::RecordedRequest& request : service_.requests())
      pages.push_back(request.page_url());
    return pages;
  }

  // GoogleTest builds a new fixture for each test, so the list of requests starts out empty.
  fxtest::ServiceStandIn service_;
};

TEST_F(CalendarEventQueries, EachPeriodOneFetchWithTheDaysOfThatPeriod) {
  const year_month_day new_year_eve = 2026y / 12 / 31;
  struct Case {
    std::function<fxcore::CalendarEvents()> query;
    std::string address;
  };
  // The shift moves the period away from the date passed in: 2 December 2026 with shift 1 asks for
  // next month, January 2027, and 27 December must still fall in 2026. The lambdas capture by
  // reference and are called before this test ends, while the date they use is alive.
  const std::vector<Case> cases = {
      {[&] { return client().get_week_events(new_year_eve); }, "/calendar?week=this"},
      {[&] { return client(-1).get_today_events(new_year_eve); }, "/calendar?day=yesterday"},
      {[&] { return client(1).get_month_events(2026y / 12 / 2); }, "/calendar?month=next"},
      {[&] { return client().get_specific_week_events(12, 27, 2026); },
       "/calendar?week=dec27.2026"},
      {[&] { return client().get_specific_month_events(1, 2027); }, "/calendar?month=jan.2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Taken before the query, so that the check below counts this query's fetches alone.
    const std::size_t before = requested_pages().size();
    const fxcore::CalendarEvents events = c.query();
    ASSERT_EQ(requested_pages().size(), before + 1);
    EXPECT_EQ(requested_pages().back(), "https://www.forexfactory.com" + c.address);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].date, year_month_day(2026y / 12 / 27));
    EXPECT_EQ(events[1].date, year_month_day(2027y / 1 / 1));
    EXPECT_EQ(events[0].detail_url, "https://www.forexfactory.com" + c.address + "#detail=7");
  }
  // Month 13 gives an empty result, and the request count still equals the number of cases above.
  EXPECT_TRUE(client().get_specific_month_events(13, 2026).empty());
  EXPECT_EQ(requested_pages().size(), cases.size()) << "no fetch for a month without a name";
}

}  // namespace
