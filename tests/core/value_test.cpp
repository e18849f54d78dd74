/*
 * Pins the behaviour of Value, of the decimal text for doubles and of Record, which maps keys to
 * Values. A Value keeps its kind, and both comparison and printing respect it: an integer 0 and a
 * floating 0.0 are different and print differently. Records build on this, so their equality and
 * their printed form follow from those of the Values they hold.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "fxcore/record.hpp"
#include "fxcore/value.hpp"

namespace {

using fxcore::Record;
using fxcore::Value;

// Goes through the stream operator, so the same helper serves a Value and a Record.
template <typename T>
std::string printed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(Value, KindsStayApart) {
  EXPECT_NE(Value(0), Value(0.0));
  EXPECT_NE(Value(), Value(""));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_EQ(Value(0).kind(), Value::Kind::integer);
  EXPECT_EQ(Value(0.0).kind(), Value::Kind::floating);
  // A null pointer becomes an absent value, not an empty text; the two are unequal, as checked
  // above.
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), Value::Kind::absent);
  EXPECT_EQ(Value(fxcore::TextList{"a"}).kind(), Value::Kind::text_list);
}

TEST(Value, Printing) {
  EXPECT_EQ(printed(Value()), "absent");
  EXPECT_EQ(printed(Value("x")), "\"x\"");
  EXPECT_EQ(printed(Value(0)), "0");
  EXPECT_EQ(printed(Value(0.0)), "0.0");
  EXPECT_EQ(printed(Value(fxcore::TextList{"a", "b"})), "[\"a\", \"b\"]");
}

TEST(ShortestDecimal, WritesTheShortestRoundTripForm) {
  // Plain notation is used from 0.0001 up to just below 1e16, and an exponent of at least two
  // digits outside that range. 9999999999999998.0 is the last double before the upper limit. Whole
  // numbers keep `.0`, and 0.1 + 0.2 needs 17 digits to read back as the same double.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {12.0, "12.0"},
      {0.3, "0.3"},
      {-1.5, "-1.5"},
      {1234.5, "1234.5"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {123456789012345.0, "123456789012345.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.5e16, "1.5e+16"},
      {1e100, "1e+100"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    // Comparing the text tells -0.0 from 0.0 and works for NaN, which is not equal to itself.
    EXPECT_EQ(fxcore::shortest_decimal(c.value), c.text) << c.text;
  }
}

// Setting "Time" again keeps its second place, while the new key "Extra" goes to the end.
TEST(Record, KeepsInsertionOrderAndReplacesInPlace) {
  Record record{{"Date", ""}, {"Time", Value()}, {"Actual", 0}};
  record.set("Time", "8:30am");
  record.set("Extra", 1.5);
  record["Date"] = "Mon Jan 6";
  EXPECT_EQ(printed(record),
            R"({"Date": "Mon Jan 6", "Time": "8:30am", "Actual": 0, "Extra": 1.5})");
}

// Looking up a key that is not there throws, with the key in the error, and does not return an
// absent value.
TEST(Record, MissingKeyIsAnErrorNamingTheKey) {
  const Record record{{"Date", ""}};
  try {
    (void)record.at("Time");
    FAIL() << "no error";
  } catch (const fxcore::MissingKeyError& error) {
    EXPECT_EQ(error.key(), "Time");
  }
}

// The order of keys does not count, but the kind of a value does: 1 and 1.0 differ. A key with an
// absent value is not the same as no key.
TEST(Record, EqualityComparesKeysAndValuesNotOrder) {
  EXPECT_EQ((Record{{"a", 1}, {"b", "x"}}), (Record{{"b", "x"}, {"a", 1}}));
  EXPECT_NE((Record{{"a", 1}}), (Record{{"a", 1.0}}));
  EXPECT_NE((Record{{"a", 1}}), (Record{{"a", 1}, {"b", Value()}}));
}

}  // namespace
