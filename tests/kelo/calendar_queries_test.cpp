// The calendar queries end to end against the loopback stand-in for the scraping service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "kelo/kelo.hpp"
#include "service_stand_in.hpp"

namespace {

using fxcore::Record;
using fxcore::Records;
using fxcore::Value;
using kelo::CalendarResult;
using kelo::ForexFactory;
using kelo::RecordTable;
using testing::ElementsAre;
using testing::IsEmpty;

// The table sits in the second section, with an empty section before it. The first row fills all
// seven cells. The second leaves date and time blank and has no figure cells at all, so one page
// covers both the plain reading and the filling of gaps.
const std::string calendar_page =
    "<html><body><section></section><section><table>"
    "<tr><th>Date</th></tr>"
    "<tr><td class=\"calendar__date\"><span>Tue</span><span>Mar 3</span></td>"
    "<td class=\"calendar__time\">8:30am</td><td class=\"calendar__currency\">USD</td>"
    "<td class=\"calendar__event\">CPI m/m</td><td class=\"calendar__actual\">0.3%</td>"
    "<td class=\"calendar__forecast\">0.2%</td><td class=\"calendar__previous\">0.1%</td></tr>"
    "<tr><td class=\"calendar__date\"></td><td class=\"calendar__time\"></td>"
    "<td class=\"calendar__currency\">EUR</td><td class=\"calendar__event\">PMI</td></tr>"
    "</table></section></body></html>";

// What calendar_page must read as. The percent signs are gone from the figures, so "0.3%" is 0.3.
// The EUR row takes its blank date and time from the USD row above it, and its missing figures
// read as 0. A change to the page needs the same change here.
const Records calendar_records = {Record{{"Date", "Tue Mar 3"},
                                         {"Time", "8:30am"},
                                         {"Currency", "USD"},
                                         {"Name", "CPI m/m"},
                                         {"Actual", 0.3},
                                         {"Forecast", 0.2},
                                         {"Previous", 0.1}},
                                  Record{{"Date", "Tue Mar 3"},
                                         {"Time", "8:30am"},
                                         {"Currency", "EUR"},
                                         {"Name", "PMI"},
                                         {"Actual", 0},
                                         {"Forecast", 0},
                                         {"Previous", 0}}};

// GoogleTest builds a new fixture for each test, so the request log in service_ starts empty and a
// test can compare the whole log without clearing it.
class CalendarQueries : public testing::Test {
 protected:
  // Success is the default answer. A test that needs another one calls reply_with again, as the
  // failed fetch does with 503.
  void SetUp() override { service_.reply_with(fxtest::CannedReply{200, calendar_page}); }

  // A client that sends its requests to the stand-in.
  ForexFactory stand_in_client(kelo::TextArgument key, kelo::IntegerArgument shift = 0,
                               kelo::FlagArgument use_json = true) const {
    // The endpoint is set after construction because the constructor takes just the key, the shift
    // and the mode. Without it the client's requests would not go to service_, and the checks on
    // the log would see nothing.
    ForexFactory client(key, shift, use_json);
    client.set_service_endpoint(service_.endpoint());
    return client;
  }

  // The page addresses the service was asked for, in order.
  std::vector<std::string> requested_pages() const {
    std::vector<std::string> pages;
    for (const auto& request : service_.requests())
      pages.push_back(request.page_url());
    return pages;
  }

  fxtest::ServiceStandIn service_;
};

// One row of the address table. The title becomes the last part of the test's name, so it must be
// unique in the table and made of letters, digits or underscores.
struct AddressCase {
  const char* title;
  // Passed to the client's constructor, not to the query. The rows for a given month or week leave
  // it at 0.
  std::int64_t shift;
  std::function<CalendarResult(const ForexFactory&)> query;
  std::string address;  // after "https://www.forexfactory.com"
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class QueryAddresses : public CalendarQueries, public testing::WithParamInterface<AddressCase> {};

TEST_P(QueryAddresses, AsksForThePageOfThePeriod) {
  const ForexFactory client = stand_in_client("key", GetParam().shift);
  const CalendarResult result = GetParam().query(client);
  // One element in ElementsAre means exactly one fetch: a repeated request fails the test as
  // surely as a wrong address.
  EXPECT_THAT(requested_pages(), ElementsAre("https://www.forexfactory.com" + GetParam().address));
  // The client is in its default record mode. If the result held a table, std::get would throw and
  // the test would fail.
  EXPECT_EQ(std::get<Records>(result), calendar_records);
}

const auto today = [](const ForexFactory& c) { return c.get_today(); };
const auto week = [](const ForexFactory& c) { return c.get_week(); };
const auto month = [](const ForexFactory& c) { return c.get_month(); };

// The rows fix how a shift is read. For today, 1 and -1 pick tomorrow and yesterday, while 5 and
// -2 fall back to today. For week and month, 0 is "this"; -1 gives next week, not last, and 3
// still gives just next month. Fractions are cut toward zero, so 12.9 is month 12 and -1.7 is year
// -1. Neither the year nor the day is checked against the calendar, hence feb31.
INSTANTIATE_TEST_SUITE_P(
    Periods, QueryAddresses,
    testing::Values(
        AddressCase{"TodayTomorrow", 1, today, "/calendar?day=tomorrow"},
        AddressCase{"TodayYesterday", -1, today, "/calendar?day=yesterday"},
        AddressCase{"TodayToday", 0, today, "/calendar?day=today"},
        AddressCase{"TodayFarShift", 5, today, "/calendar?day=today"},
        AddressCase{"TodayFarBack", -2, today, "/calendar?day=today"},
        AddressCase{"WeekThis", 0, week, "/calendar?week=this"},
        AddressCase{"WeekBackIsNext", -1, week, "/calendar?week=next"},
        AddressCase{"MonthThis", 0, month, "/calendar?month=this"},
        AddressCase{"MonthNext", 3, month, "/calendar?month=next"},
        AddressCase{"SpecificMonth", 0,
                    [](const ForexFactory& c) { return c.get_specific_month(3, 2026); },
                    "/calendar?month=mar.2026"},
        AddressCase{"SpecificMonthTruncated", 0,
                    [](const ForexFactory& c) { return c.get_specific_month(12.9, -1.7); },
                    "/calendar?month=dec.-1"},
        AddressCase{"SpecificWeek", 0,
                    [](const ForexFactory& c) { return c.get_specific_week(3, 5, 2026); },
                    "/calendar?week=mar5.2026"},
        AddressCase{"SpecificWeekDayNotChecked", 0,
                    [](const ForexFactory& c) { return c.get_specific_week(2.5, 31, 2027); },
                    "/calendar?week=feb31.2027"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.title; });

// The results are ignored, as the log of addresses is what matters. The first three queries build
// on base_url; the two with a given period keep the site's own address whatever base_url holds.
TEST_F(CalendarQueries, RelativeQueriesFollowBaseUrlGivenPeriodsDoNot) {
  ForexFactory client = stand_in_client("key");
  client.base_url = "https://mirror.example";
  client.get_today();
  client.get_week();
  client.get_month();
  client.get_specific_month(1, 2025);
  client.get_specific_week(1, 6, 2025);
  EXPECT_THAT(requested_pages(),
              ElementsAre("https://mirror.example/calendar?day=today",
                          "https://mirror.example/calendar?week=this",
                          "https://mirror.example/calendar?month=this",
                          "https://www.forexfactory.com/calendar?month=jan.2025",
                          "https://www.forexfactory.com/calendar?week=jan6.2025"));
}

TEST_F(CalendarQueries, SendsTheClientsKeyAndReturnsATableInTableMode) {
  const ForexFactory client = stand_in_client("secret", 0, false);
  const CalendarResult result = client.get_week();
  // The expected table is built from the same records, so this checks that table mode holds the
  // same data in another shape, not how a table is laid out.
  EXPECT_EQ(std::get<RecordTable>(result), RecordTable(calendar_records));
  // An ASSERT, because the next line indexes the first request and must not run on an empty log.
  ASSERT_EQ(service_.requests().size(), 1u);
  EXPECT_EQ(service_.requests()[0].header("Authorization"), "Bearer secret");
}

// Months 13 and 0 have no name, and 0.5 is cut to 0. The result is an empty Records even in table
// mode, so a caller cannot tell from use_json alone which alternative the variant holds.
TEST_F(CalendarQueries, AMonthWithoutANameFetchesNothingInEitherMode) {
  for (const bool use_json : {true, false}) {
    const ForexFactory client = stand_in_client("key", 0, use_json);
    fxtest::StdoutCapture capture;
    EXPECT_EQ(std::get<Records>(client.get_specific_month(13, 2026)), Records{});
    EXPECT_EQ(std::get<Records>(client.get_specific_week(0, 1, 2026)), Records{});
    EXPECT_EQ(std::get<Records>(client.get_specific_month(0.5, 2026)), Records{});
    EXPECT_THAT(capture.lines(), IsEmpty());
  }
  // Checked after the loop, so it covers the six calls of both modes together.
  EXPECT_THAT(requested_pages(), IsEmpty());
}

TEST_F(CalendarQueries, ArgumentsOfTheWrongKindAreRejectedBeforeAnyFetch) {
  const ForexFactory client = stand_in_client("key");
  // The text "3" is refused although it spells a valid month; digits in text are not converted.
  EXPECT_THROW(client.get_specific_month(Value("3"), 2026), kelo::ArgumentTypeError);
  try {
    // Month 13 alone would give an empty result, as the test above shows. Getting an error about
    // the year instead proves that the kinds of the arguments are checked before the month's name
    // is looked up.
    client.get_specific_week(13, 1, Value());
    FAIL() << "no error";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "year");
  }
  EXPECT_THAT(requested_pages(), IsEmpty());
}

// A failed fetch does not throw. Its status is printed and the reading carries on with nothing to
// find, which is why three more lines about the missing body, sections and table follow the error.
TEST_F(CalendarQueries, AFailedFetchPrintsItsLinesAndGivesAnEmptyResult) {
  service_.reply_with(fxtest::CannedReply{503, "busy"});
  for (const bool use_json : {true, false}) {
    const ForexFactory client = stand_in_client("key", 0, use_json);
    // A new capture for each mode, so that the lines of the first pass do not count in the second.
    fxtest::StdoutCapture capture;
    const CalendarResult result = client.get_week();
    EXPECT_THAT(capture.lines(),
                ElementsAre("Error fetching HTML content: 503",
                            "Warning: No body tag found in HTML. Searching entire document.",
                            "Warning: Less than 2 sections found. Looking for table directly.",
                            "No tables found in document"));
    // Here the empty result does follow the mode, unlike the one for a month without a name.
    if (use_json) {
      EXPECT_EQ(std::get<Records>(result), Records{});
    } else {
      EXPECT_EQ(std::get<RecordTable>(result), RecordTable());
    }
  }
}

TEST(MonthToString, NamesTheTwelveMonthsOnly) {
  const ForexFactory client("key");
  std::vector<std::string> names;
  for (int month = 1; month <= 12; ++month)
    names.push_back(*client.month_to_string(month));
  EXPECT_THAT(names, ElementsAre("jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep",
                                 "oct", "nov", "dec"));
  EXPECT_EQ(client.month_to_string(0), std::nullopt);
  EXPECT_EQ(client.month_to_string(13), std::nullopt);
  EXPECT_EQ(client.month_to_string(-1), std::nullopt);
  // Cut, not rounded: 1.99 is still month 1.
  EXPECT_EQ(client.month_to_string(1.99), "jan");
  EXPECT_THROW(client.month_to_string(Value("1")), kelo::ArgumentTypeError);
}

}  // namespace
