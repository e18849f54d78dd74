// Widget addresses of every query, and the date windows the range queries ask for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "brellin_test_support.hpp"

namespace {

using namespace std::chrono;
using brellin::Brellin;
using brellin_test::fixed_clock;
using ::testing::ElementsAre;

const std::string base = "https://calendar.fxstreet.com";
// The day view asks for the volatility column while the week and range views do not, hence two
// constants. "%2C" is an encoded comma, and addresses are compared as text, so the column order
// matters.
const std::string columns_with_volatility =
    "&columns=date%2Ctime%2Ccountry%2Ccountrycurrency%2Cevent%2Cconsensus%2Cprevious%2Cvolatility"
    "%2Cactual&showcountryname=false&showcurrencyname=true&isfree=true";
const std::string columns_without_volatility =
    "&columns=date%2Ctime%2Ccountry%2Ccountrycurrency%2Cevent%2Cconsensus%2Cprevious%2Cactual"
    "&showcountryname=false&showcurrencyname=true&isfree=true";

// The time zone is inserted as given, so a test passes it in the exact form it expects on the
// wire, encoded or not.
std::string day_address(const std::string& timezone) {
  return base + "/EventDateWidget/GetMini?culture=en-US&view=day&timezone=" + timezone +
         columns_with_volatility;
}
std::string week_address(const std::string& timezone) {
  return base + "/EventDateWidget/GetMini?culture=en-US&view=week&timezone=" + timezone +
         columns_without_volatility;
}
// The default zone is the one a client has when none is named, already encoded. The start and end
// texts are inserted untouched, which lets the tests show that the client does not alter them.
std::string range_address(const std::string& start, const std::string& end,
                          const std::string& timezone = "Eastern%20Standard%20Time") {
  return base + "/EventDateWidget/GetMini?culture=en-US&view=range&start=" + start + "&end=" + end +
         "&timezone=" + timezone + columns_without_volatility;
}

class WidgetAddress : public brellin_test::StandInTest {};

TEST_F(WidgetAddress, DayAndWeekViewsInTheClientsTimeZone) {
  // No zone is given, so this client shows the default one for both views.
  Brellin client = stand_in_client("key");
  client.today();
  client.week();
  Brellin spaced =
      stand_in_client("key", "Pacific Standard Time");  // blanks from the constructor stay blanks
  spaced.today();
  // Unlike the constructor, `set_timezone` encodes blanks: the same words now go out with "%20"
  // between them. An empty zone is accepted and sent as an empty value.
  spaced.set_timezone("Pacific Standard Time");
  spaced.week();
  spaced.set_timezone("");
  spaced.today();

  EXPECT_THAT(
      requested_pages(),
      ElementsAre(day_address("Eastern%20Standard%20Time"),
                  week_address("Eastern%20Standard%20Time"), day_address("Pacific Standard Time"),
                  week_address("Pacific%20Standard%20Time"), day_address("")));
}

TEST_F(WidgetAddress, RangeSendsItsTextsUnchanged) {
  Brellin client = stand_in_client("key", "UTC");
  client.range("20250301", "20250331");
  client.range("20250110", "20250110");
  // `range` neither checks, swaps nor encodes its arguments. Even the ampersand and the blank in
  // the last call go out as written.
  client.range("20250331", "20250301");  // out of order: still asked for
  client.range("next week", "");         // not dates: still asked for
  client.range("2025&x=1", "a b");

  EXPECT_THAT(requested_pages(), ElementsAre(range_address("20250301", "20250331", "UTC"),
                                             range_address("20250110", "20250110", "UTC"),
                                             range_address("20250331", "20250301", "UTC"),
                                             range_address("next week", "", "UTC"),
                                             range_address("2025&x=1", "a b", "UTC")));
}

TEST_F(WidgetAddress, RangeRejectsNonTextNamingTheParameter) {
  Brellin client = stand_in_client("key");
  try {
    // The start is valid, so the error has to name the second parameter.
    client.range("20250101", nullptr);
    FAIL() << "nothing raised";
  } catch (const fxcore::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "end_date");
  }
  EXPECT_THROW(client.range(fxcore::Value(20250101), "20250101"), fxcore::ArgumentTypeError);
  // The arguments are checked before anything is sent, so neither refused call leaves a request
  // behind.
  EXPECT_TRUE(service.requests().empty());
}

// `clock` is the local day the client sees; `start` and `end` are the days it must ask for,
// written as year, month and day without separators. Both ends are included, so a single day has
// the same text twice.
struct WindowCase {
  const char* query;
  year_month_day clock;
  const char* start;
  const char* end;
};

// GoogleTest prints a failing parameter through this operator; without it, it would show the raw
// bytes of the struct. The output reads like "month on 2024-2-15", without leading zeros.
std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
  return out << c.query << " on " << static_cast<int>(c.clock.year()) << '-'
             << static_cast<unsigned>(c.clock.month()) << '-'
             << static_cast<unsigned>(c.clock.day());
}

class DateWindow : public brellin_test::StandInTest,
                   public ::testing::WithParamInterface<WindowCase> {};

TEST_P(DateWindow, AsksForTheCalendarDays) {
  const WindowCase& c = GetParam();
  Brellin client = stand_in_client("key");
  int clock_reads = 0;
  // The counter is captured by reference so the test sees the calls, and the date by value so each
  // reading gives the same day.
  client.set_clock([&clock_reads, date = c.clock] {
    ++clock_reads;
    return local_days{date};
  });
  // A query name that matches none of the three sends no request, so a misspelt case fails at the
  // address check below.
  const std::string query = c.query;
  if (query == "tomorrow")
    client.tomorrow();
  if (query == "yesterday")
    client.yesterday();
  if (query == "month")
    client.month();

  EXPECT_THAT(requested_pages(), ElementsAre(range_address(c.start, c.end)));
  // Both ends of a window must come from one reading. A second reading taken after midnight on the
  // last day of a month could pair the start of one month with the end of the next.
  EXPECT_EQ(clock_reads, 1);
}

// The cases sit on the edges of months and years. The day after February 28 is the 29th in 2024
// but March 1 in 2025. `month` runs from the first to the last day whatever the clock's day. The
// year 2100 divides by 100 but not by 400, so its February ends on the 28th.
INSTANTIATE_TEST_SUITE_P(
    FixedClocks, DateWindow,
    ::testing::Values(WindowCase{"tomorrow", 2024y / December / 31, "20250101", "20250101"},
                      WindowCase{"tomorrow", 2024y / February / 28, "20240229", "20240229"},
                      WindowCase{"tomorrow", 2025y / February / 28, "20250301", "20250301"},
                      WindowCase{"tomorrow", 2024y / February / 29, "20240301", "20240301"},
                      WindowCase{"tomorrow", 2025y / April / 30, "20250501", "20250501"},
                      WindowCase{"yesterday", 2025y / January / 1, "20241231", "20241231"},
                      WindowCase{"yesterday", 2024y / March / 1, "20240229", "20240229"},
                      WindowCase{"yesterday", 2025y / March / 1, "20250228", "20250228"},
                      WindowCase{"yesterday", 2025y / May / 1, "20250430", "20250430"},
                      WindowCase{"month", 2024y / February / 15, "20240201", "20240229"},
                      WindowCase{"month", 2024y / February / 29, "20240201", "20240229"},
                      WindowCase{"month", 2025y / February / 1, "20250201", "20250228"},
                      WindowCase{"month", 2100y / February / 28, "21000201",
                                 "21000228"},  // not a leap year
                      WindowCase{"month", 2024y / December / 31, "20241201", "20241231"},
                      WindowCase{"month", 2025y / January / 1, "20250101", "20250131"},
                      WindowCase{"month", 2025y / March / 1, "20250301", "20250331"},
                      WindowCase{"month", 2025y / April / 30, "20250401", "20250430"},
                      WindowCase{"month", 2025y / June / 15, "20250601", "20250630"}));

TEST_F(WidgetAddress, EachQueryReadsTheClockOnce) {
  Brellin client = stand_in_client("key");
  int clock_reads = 0;
  client.set_clock([&clock_reads] {
    ++clock_reads;
    return local_days{2025y / June / 15};
  });
  client.today();
  client.week();
  // The counter covers both queries together: one reading for `today` and one for `week`.
  EXPECT_EQ(clock_reads, 2);
}

}  // namespace
