// convert_to_float and convert_to_datetime: tables of texts and what they read as.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

#include "kelo/kelo.hpp"

namespace {

using kelo::DateTime;
using kelo::ForexFactory;

// The expected value may be NaN, which the test body has to treat apart.
struct FloatCase {
  std::string text;
  double expected;
};

class ConvertToFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(ConvertToFloat, ReadsTheFigure) {
  const ForexFactory client("key");
  const double result = client.convert_to_float(GetParam().text);
  // NaN is unequal to itself, so EXPECT_EQ could not confirm it. The other figures are compared
  // exactly, with no tolerance: "0.3%" must give the same double as the literal 0.3.
  if (std::isnan(GetParam().expected)) {
    EXPECT_TRUE(std::isnan(result)) << result;
  } else {
    EXPECT_EQ(result, GetParam().expected);
  }
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Text that is no figure reads as 0.0, not as an error. The order of the cuts shows in "1-2|-3":
// the part after the bar goes first, leaving "1-2", whose single hyphen stays and spoils the
// number, so 0. Cutting at the hyphens first would give 1. With two or more hyphens the text
// before the first is kept: "1.1-1.3-1.5" gives 1.1, but "-1.5-2.0" leaves nothing and gives 0.
// Capital suffixes are dropped, while the small b in "1.5b" makes the text unreadable.
INSTANTIATE_TEST_SUITE_P(
    Figures, ConvertToFloat,
    testing::Values(
        // The documented cases.
        FloatCase{"", 0.0}, FloatCase{"n/a", 0.0}, FloatCase{"0.3%", 0.3}, FloatCase{"<0.1%", 0.1},
        FloatCase{"-1.5%", -1.5}, FloatCase{"1.2B", 1.2}, FloatCase{"1,234.5K", 1234.5},
        FloatCase{"1.5b", 0.0}, FloatCase{"1-2", 0.0}, FloatCase{"1.1-1.3-1.5", 1.1},
        FloatCase{"-1.5-2.0", 0.0}, FloatCase{"2 500", 0.0}, FloatCase{"3.5|3.4", 3.5},
        FloatCase{" 2.5 ", 2.5},
        // Removals: all of them, anywhere, letters dropped rather than applied.
        FloatCase{"250K", 250.0}, FloatCase{">1.5T", 1.5}, FloatCase{"1M2", 12.0},
        FloatCase{"%", 0.0}, FloatCase{"1|2-3-4", 1.0}, FloatCase{"1-2|-3", 0.0},
        FloatCase{"--5", 0.0}, FloatCase{"-5-", 0.0}, FloatCase{"1,,0", 10.0},
        // The decimal grammar.
        FloatCase{"+4", 4.0}, FloatCase{"5.", 5.0}, FloatCase{".5", 0.5}, FloatCase{".", 0.0},
        FloatCase{"-.5", -0.5}, FloatCase{"+-5", 0.0}, FloatCase{"1e3", 1000.0},
        FloatCase{"1E-2", 0.01}, FloatCase{"1e+2", 100.0}, FloatCase{"1e", 0.0},
        FloatCase{"e5", 0.0}, FloatCase{"1.5e2.5", 0.0}, FloatCase{"0x10", 0.0},
        FloatCase{"1_000.000_5", 1000.0005}, FloatCase{"1e1_0", 1e10}, FloatCase{"1__0", 0.0},
        FloatCase{"_1", 0.0}, FloatCase{"1_", 0.0}, FloatCase{"1_.5", 0.0}, FloatCase{"1._5", 0.0},
        FloatCase{"1e_5", 0.0}, FloatCase{"1 .5", 0.0}, FloatCase{"\t\n 7 \r", 7.0},
        FloatCase{"\xC2\xA0"
                  "7\xE3\x80\x80",
                  7.0},  // no-break space, ideographic space
        FloatCase{"\xC2\xA0", 0.0}, FloatCase{std::string("1\0", 2), 0.0},
        FloatCase{"\xD9\xA1", 0.0},  // a non-ASCII digit is not read
        // Words and extremes.
        FloatCase{"inf", inf}, FloatCase{"-Infinity", -inf}, FloatCase{"+INF", inf},
        FloatCase{"nan", nan}, FloatCase{"-NaN", nan}, FloatCase{"infinit", 0.0},
        FloatCase{"nanny", 0.0}, FloatCase{"1e400", inf}, FloatCase{"-1e400", -inf},
        FloatCase{"1e-400", 0.0}, FloatCase{"-1e-400", 0.0},  // two hyphens: cut to nothing
        FloatCase{"1e-310", 1e-310}, FloatCase{"1e99999999999999999999999", inf},
        FloatCase{"0e99999999999999999999", 0.0}, FloatCase{"0.0000001e-99999999999999999999", 0.0},
        FloatCase{"0.1000000000000000055511151231257827", 0.1}));

// Kept out of the table because 0.0 and -0.0 compare equal, so EXPECT_EQ would not notice a lost
// sign.
TEST(ConvertToFloat, NegativeZeroAndTinyValuesKeepTheirSign) {
  const ForexFactory client("key");
  EXPECT_TRUE(std::signbit(client.convert_to_float("-0")));
  // A second hyphen would cut the text, so the tiny value is written out.
  EXPECT_TRUE(std::signbit(client.convert_to_float("-0." + std::string(400, '0') + "1")));
}

// A thousands-grouping, comma-decimal locale must not change how figures read.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds the character with value 3, meaning groups of three digits, not the digit
  // '3'.
  std::string do_grouping() const override { return "\3"; }
};

// C++ streams follow the global std::locale and C functions such as strtod follow setlocale, so
// both are changed. A parser that obeyed either could stop at the dot and read "0.3" as 0.
TEST(ConvertToFloat, IgnoresTheProcessLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string previous_c_locale = std::setlocale(LC_ALL, nullptr);
  // Gives null where the German locale is not installed. The test then goes on with the facet
  // alone, and its failure message says which of the two was active.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const ForexFactory client("key");
  EXPECT_EQ(client.convert_to_float("0.3"), 0.3) << (german ? "under de_DE" : "under a facet");
  EXPECT_EQ(client.convert_to_float("1,234.5"), 1234.5);
  // Both settings belong to the whole process, so they are put back for the tests that run after
  // this one.
  std::setlocale(LC_ALL, previous_c_locale.c_str());
  std::locale::global(previous);
}

// No time is measured; a scan that grew with the square of the length would show as a very long
// run.
TEST(ConvertToFloat, LongInputStaysLinear) {
  const ForexFactory client("key");
  // 1048576 sevens scaled down by 1048575 places leave one digit before the point, so 7.777... The
  // exponent must be taken together with the digit count: the digits alone would overflow to
  // infinity.
  EXPECT_EQ(client.convert_to_float(std::string(1 << 20, '7') + "e-1048575"), 7.777777777777778);
  // With this many hyphens the text before the first one is kept, which is empty and reads as 0.
  EXPECT_EQ(client.convert_to_float(std::string(1 << 20, '-')), 0.0);
}

TEST(ConvertToFloat, RejectsAnythingButText) {
  const ForexFactory client("key");
  EXPECT_THROW(client.convert_to_float(nullptr), kelo::ArgumentTypeError);
  try {
    // Even a number is refused, though it would need no conversion. The error names the parameter
    // and the kind that was received.
    client.convert_to_float(fxcore::Value(3));
    FAIL() << "no error";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "value");
    EXPECT_EQ(error.received(), "integer");
  }
}

struct TimeCase {
  std::string text;
  // Absent means that the text must give no time at all, as opposed to midnight, which is "00:00".
  std::optional<std::string> expected;  // "HH:MM", or absent
};

class ConvertToDatetime : public testing::TestWithParam<TimeCase> {};

TEST_P(ConvertToDatetime, ReadsTheClockTime) {
  const ForexFactory client("key");
  const std::optional<DateTime> result = client.convert_to_datetime(GetParam().text);
  if (!GetParam().expected) {
    EXPECT_FALSE(result.has_value()) << *result;
    // Leaves before the lines below, which read the expected text and the result and need both to
    // be present.
    return;
  }
  ASSERT_TRUE(result.has_value());
  std::ostringstream written;
  written << *result;
  // Comparing the written form also fixes the parts the text does not give: the date is always
  // 1900-01-01 and the seconds are 00.
  EXPECT_EQ(written.str(), "1900-01-01 " + *GetParam().expected + ":00");
}

// Twelve is the special hour: 12:15am becomes 00:15 and 12:15pm stays 12:15, while 1:30pm becomes
// 13:30. With a marker the hour must be 1 to 12, so 0:30am and 13:00pm give nothing; without one
// it runs from 0 to 23. Repeated markers are all removed, so "5:00pmpm" is 17:00. Words such as
// "tentative" win over a clock time in the same text.
INSTANTIATE_TEST_SUITE_P(
    Times, ConvertToDatetime,
    testing::Values(
        // The documented cases.
        TimeCase{"8:30am", "08:30"}, TimeCase{"8:30 AM", "08:30"}, TimeCase{"  8:30am  ", "08:30"},
        TimeCase{"1:30pm", "13:30"}, TimeCase{"1:30PM", "13:30"}, TimeCase{"12:00am", "00:00"},
        TimeCase{"12:00pm", "12:00"}, TimeCase{"12:00", "12:00"}, TimeCase{"8:30", "08:30"},
        TimeCase{"0:30", "00:30"}, TimeCase{"24:00", std::nullopt},
        TimeCase{"All Day", std::nullopt}, TimeCase{"Tentative", std::nullopt},
        TimeCase{"Today", std::nullopt}, TimeCase{"", std::nullopt}, TimeCase{"   ", std::nullopt},
        TimeCase{"12pm", std::nullopt},
        // Patterns: hour ranges, one or two digits, nothing left over.
        TimeCase{"11:59pm", "23:59"}, TimeCase{"9:05am", "09:05"}, TimeCase{"09:5am", "09:05"},
        TimeCase{"12:15pm", "12:15"}, TimeCase{"12:15am", "00:15"}, TimeCase{"12:15", "12:15"},
        TimeCase{"5:00 pm", "17:00"}, TimeCase{"5:00 PM ", "17:00"}, TimeCase{"5:00pmpm", "17:00"},
        TimeCase{"0:30am", std::nullopt}, TimeCase{"13:00pm", std::nullopt},
        TimeCase{"13:00am", std::nullopt}, TimeCase{"23:59", "23:59"}, TimeCase{"00:00", "00:00"},
        TimeCase{"8:60", std::nullopt}, TimeCase{"8: 30", std::nullopt},
        TimeCase{"8.30am", std::nullopt}, TimeCase{"8:300", std::nullopt},
        TimeCase{"008:30", std::nullopt}, TimeCase{"8:30:00", std::nullopt},
        TimeCase{"8:30 am", "08:30"}, TimeCase{"am 8:30", "08:30"},
        TimeCase{"\xC2\xA0"
                 "14:00\xC2\xA0",
                 "14:00"},
        // An afternoon text loses only its "pm"; a text that begins with 12 is read as morning.
        TimeCase{"1:30ampm", std::nullopt}, TimeCase{"12:30pmam", "00:30"},
        // Twelve in the afternoon stays noon even when the marker stands first.
        TimeCase{"PM 12:30", "12:30"}, TimeCase{"pm12:30", "12:30"},
        // Markers and words in any case.
        TimeCase{"ALL DAY", std::nullopt}, TimeCase{"8:30 TENTATIVE", std::nullopt},
        TimeCase{"Day 8:30", std::nullopt}));

// An absent value is an error, while an empty text simply gives no time, as the table above shows.
TEST(ConvertToDatetime, RejectsAnythingButText) {
  const ForexFactory client("key");
  try {
    client.convert_to_datetime(fxcore::Value());
    FAIL() << "no error";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "time_str");
    EXPECT_EQ(error.received(), "absent");
  }
}

}  // namespace
