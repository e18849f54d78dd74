// Periods: the days a query asks for, the date texts that name them, and the days a save covers.

#include <gtest/gtest.h>

#include "fxproduct/period.hpp"

namespace {

using namespace std::chrono;
using fxproduct::Date;
using fxproduct::Period;
using Kind = Period::Kind;

Period of_kind(Kind kind, bool next = false, std::optional<Date> of = {}) {
  Period period;
  period.kind = kind;
  period.next = next;
  period.of = of;
  return period;
}

TEST(Period, DaysCountFromTodayAcrossMonthAndYearEnds) {
  struct Case {
    const char* what;
    Period period;
    Date today;
    Date first;
    Date last;
  };
  const Case cases[] = {
      {"yesterday over a year end", of_kind(Kind::yesterday), 2026y / 1 / 1, 2025y / 12 / 31,
       2025y / 12 / 31},
      {"tomorrow over a leap day", of_kind(Kind::tomorrow), 2028y / 2 / 28, 2028y / 2 / 29,
       2028y / 2 / 29},
      {"this week runs Sunday to Saturday", of_kind(Kind::week), 2026y / 12 / 16, 2026y / 12 / 13,
       2026y / 12 / 19},
      {"a Sunday opens its own week", of_kind(Kind::week), 2026y / 12 / 13, 2026y / 12 / 13,
       2026y / 12 / 19},
      {"next week crosses the year", of_kind(Kind::week, true), 2026y / 12 / 30, 2027y / 1 / 3,
       2027y / 1 / 9},
      {"a given week", of_kind(Kind::week, false, 2026y / 3 / 4), 2026y / 12 / 16, 2026y / 3 / 1,
       2026y / 3 / 7},
      {"next month from January's end", of_kind(Kind::month, true), 2026y / 1 / 31, 2026y / 2 / 1,
       2026y / 2 / 28},
      {"a given month, any day of it", of_kind(Kind::month, false, 2028y / 2 / 17), 2026y / 12 / 16,
       2028y / 2 / 1, 2028y / 2 / 29},
      {"a range as written", Period::range(2026y / 5 / 1, 2026y / 5 / 3), 2026y / 12 / 16,
       2026y / 5 / 1, 2026y / 5 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [first, last] = c.period.days(c.today);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(Period, DateTextsAreReadStrictly) {
  EXPECT_EQ(fxproduct::parse_date("2028-02-29"), 2028y / 2 / 29);
  EXPECT_EQ(fxproduct::parse_month("2026-12"), 2026y / 12 / 1);
  for (const char* bad : {"2026-02-29", "2026-2-01", "2026-02-01x", "26-02-01", "2026/02/01", "",
                          "2026-13-01", "2026-00-10", "２０２６-01-01"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW((void)fxproduct::parse_date(bad), fxproduct::DateTextError);
  }
  for (const char* bad : {"2026-13", "2026-1", "2026-01-01", "202601"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW((void)fxproduct::parse_month(bad), fxproduct::DateTextError);
  }
  EXPECT_EQ(fxproduct::format_date(2026y / 3 / 2), "2026-03-02");
  EXPECT_EQ(fxproduct::eight_digit_date(2026y / 3 / 2), "20260302");
}

// A save covers the days asked for, not the days of the pages read for them (a range reads
// whole months) nor the days its events happen to fall on (an empty Saturday is still covered).
TEST(Period, ASaveCoversTheRequestedDays) {
  const auto source = fxcore::EventSource::forex_factory;
  const fxstore::Period range =
      fxproduct::saved_days(source, Period::range(2026y / 5 / 14, 2026y / 6 / 2), 2026y / 1 / 1);
  EXPECT_EQ(range, (fxstore::Period{source, 2026y / 5 / 14, 2026y / 6 / 2}));
  const fxstore::Period week =
      fxproduct::saved_days(source, Period::week_of(2026y / 12 / 18), 2026y / 1 / 1);
  EXPECT_EQ(week, (fxstore::Period{source, 2026y / 12 / 13, 2026y / 12 / 19}));
  const fxstore::Period month =
      fxproduct::saved_days(source, Period::month_of(2026y / 2 / 20), 2026y / 1 / 1);
  EXPECT_EQ(month, (fxstore::Period{source, 2026y / 2 / 1, 2026y / 2 / 28}));
}

// The page days holding display days: a zone ahead of New York starts its day on New York's day
// before, one behind ends it on the day after, across a clock change too.
TEST(Period, PageDaysCoverTheDisplayDays) {
  struct Case {
    const char* display_zone;
    year_month_day first, last, page_first, page_last;
  };
  const Case cases[] = {
      {"Asia/Tokyo", 2026y / 5 / 1, 2026y / 5 / 1, 2026y / 4 / 30, 2026y / 5 / 1},
      {"Pacific/Honolulu", 2026y / 5 / 1, 2026y / 5 / 3, 2026y / 5 / 1, 2026y / 5 / 4},
      {"America/New_York", 2026y / 3 / 8, 2026y / 3 / 8, 2026y / 3 / 8, 2026y / 3 / 8},
      {"Europe/London", 2026y / 3 / 8, 2026y / 3 / 9, 2026y / 3 / 7, 2026y / 3 / 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display_zone);
    const auto [first, last] =
        fxproduct::page_days_covering(c.first, c.last, c.display_zone, "America/New_York");
    EXPECT_EQ(first, c.page_first);
    EXPECT_EQ(last, c.page_last);
  }
}

}  // namespace
