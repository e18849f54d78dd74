// Zones: names from the system's database, conversions across clock changes, release instants.

#include <gtest/gtest.h>

#include "fxproduct/zones.hpp"

namespace {

using namespace std::chrono;
using fxproduct::WallClock;

// The two functions must agree: where is_known_zone says yes, known_zone returns the name
// unchanged, so an alias such as US/Eastern is not replaced by its main name; where it says no,
// known_zone throws.
TEST(Zones, EveryNameOfTheDatabaseIsKnownAndNothingElse) {
  for (const char* name : {"America/New_York", "Europe/London", "UTC", "Etc/UTC", "GMT",
                           "US/Eastern", "EST5EDT", "Asia/Tokyo", "Etc/GMT+5"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fxproduct::is_known_zone(name));
    EXPECT_EQ(fxproduct::known_zone(name), name);
  }
  // Names are matched exactly, without trimming blanks or tidying slashes. Paths that lead to real
  // files, such as /etc/localtime, are not zone names.
  for (const char* name :
       {"", "Mars/Olympus", "../../etc/passwd", "/etc/localtime", "Europe//Paris", " UTC", "UTC ",
        "Europe/London/", ".hidden", "Europe/\x1b[31m"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fxproduct::is_known_zone(name));
    EXPECT_THROW((void)fxproduct::known_zone(name), fxproduct::ZoneError);
  }
}

TEST(Zones, ARefusedNameIsQuotedShortAndClean) {
  // Over 5000 characters with an escape character at the end, to try both the length and the
  // control characters of the message.
  const std::string long_name = "Europe/" + std::string(5000, 'x') + "\x1b";
  try {
    (void)fxproduct::known_zone(long_name);
    // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
    FAIL() << "accepted";
  } catch (const fxproduct::ZoneError& error) {
    const std::string message = error.what();
    // The message has to stay below 100 characters although the name is far longer, so it can
    // quote only a part of it.
    EXPECT_LT(message.size(), 100U);
    EXPECT_EQ(message.find('\x1b'), std::string::npos);
  }
  try {
    (void)fxproduct::known_zone("");
    FAIL() << "accepted";
  } catch (const fxproduct::ZoneError& error) {
    EXPECT_STREQ(error.what(), "the time zone name is empty");
  }
}

TEST(Zones, ConversionsFollowEachZonesClockChanges) {
  struct Case {
    const char* what;
    WallClock time;
    const char* from;
    const char* to;
    WallClock expected;
  };
  // The Tokyo rows check the date as well as the time: 20:00 in New York on 1 May is 00:00 UTC on
  // 2 May, and so 09:00 in Tokyo that day. In the last row 02:30 does not exist; taken with the
  // winter offset of five hours it gives 07:30 UTC, which New York clocks show as 03:30.
  const Case cases[] = {
      // New York moves its clocks on 8 March 2026, London on 29 March: 08:30 New York is 12:30
      // in London between the two changes, 13:30 outside them.
      {"between the clock changes",
       {2026y / 3 / 10, 8h + 30min},
       "America/New_York",
       "Europe/London",
       {2026y / 3 / 10, 12h + 30min}},
      {"after both",
       {2026y / 4 / 1, 8h + 30min},
       "America/New_York",
       "Europe/London",
       {2026y / 4 / 1, 13h + 30min}},
      {"to the next day",
       {2026y / 5 / 1, 20h},
       "America/New_York",
       "Asia/Tokyo",
       {2026y / 5 / 2, 9h}},
      {"to the previous day",
       {2026y / 5 / 1, 1h},
       "Asia/Tokyo",
       "America/New_York",
       {2026y / 4 / 30, 12h}},
      {"an alias",
       {2026y / 1 / 5, 8h + 30min},
       "US/Eastern",
       "Etc/UTC",
       {2026y / 1 / 5, 13h + 30min}},
      {"a skipped time reads as just after the gap",
       {2026y / 3 / 8, 2h + 30min},
       "America/New_York",
       "UTC",
       {2026y / 3 / 8, 7h + 30min}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fxproduct::convert_time(c.time, c.from, c.to), c.expected);
  }
}

TEST(Zones, AReleaseInstantNeedsADayAndAClockTime) {
  fxcore::CalendarEvent event;
  event.date = 2026y / 7 / 2;
  event.time_of_day = 8h + 30min;
  // New York is four hours behind UTC in July, so 08:30 becomes 12:30Z, and Tokyo, nine hours
  // ahead, shows 21:30 on the same day.
  const auto instant = fxproduct::release_instant(event, "America/New_York");
  // ASSERT, not EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(instant);
  EXPECT_EQ(fxproduct::iso_instant(*instant), "2026-07-02T12:30:00Z");
  EXPECT_EQ(fxproduct::wall_clock_at(*instant, "Asia/Tokyo"),
            (WallClock{2026y / 7 / 2, 21h + 30min}));

  event.time_of_day.reset();  // "All Day", "Tentative"
  EXPECT_FALSE(fxproduct::release_instant(event, "America/New_York"));
  event.time_of_day = 8h;
  // The clock time is set again first, so the missing day is the sole reason for the empty result.
  event.date.reset();
  EXPECT_FALSE(fxproduct::release_instant(event, "America/New_York"));
}

TEST(Zones, TheWidgetHasItsOwnNamesForZones) {
  EXPECT_EQ(fxproduct::widget_zone_name("Europe/London"), "GMT Standard Time");
  // An unknown zone gives an empty result here, where known_zone throws.
  EXPECT_FALSE(fxproduct::widget_zone_name("Mars/Olympus"));
}

}  // namespace
