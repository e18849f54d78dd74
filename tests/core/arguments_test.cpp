/*
 * Checks how loosely typed input becomes an integer, a flag or a text. An argument object is built
 * from a plain C++ value or a Value, and the conversion is asked for with `get`. For integers and
 * texts `get` takes the parameter's name, and a refusal is an ArgumentTypeError that carries this
 * name, the expected kind and a description of what came instead. Flags are read by truth value,
 * and the inputs tried here are not refused.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fxcore/arguments.hpp"

namespace {

using fxcore::ArgumentTypeError;
using fxcore::FlagArgument;
using fxcore::IntegerArgument;
using fxcore::TextArgument;
using fxcore::Value;

// The negative cases tell truncation from rounding down: -1.5 gives -1, where rounding down would
// give -2, and -0.5 gives 0. A `true` counts as 1.
TEST(IntegerArgument, TruncatesTowardZero) {
  EXPECT_EQ(IntegerArgument(1.9).get("shift"), 1);
  EXPECT_EQ(IntegerArgument(-1.5).get("shift"), -1);
  EXPECT_EQ(IntegerArgument(-0.5).get("shift"), 0);
  EXPECT_EQ(IntegerArgument(3.9f).get("month"), 3);
  EXPECT_EQ(IntegerArgument(7).get("shift"), 7);
  EXPECT_EQ(IntegerArgument(true).get("shift"), 1);
  EXPECT_EQ(IntegerArgument(Value(2.7)).get("day"), 2);
  EXPECT_EQ(IntegerArgument(Value(-4)).get("day"), -4);
}

TEST(IntegerArgument, RejectsWhatIsNoNumber) {
  // The table is built outside the try block, so constructing an argument from bad input must not
  // throw; the error belongs to `get`. Text is refused even when it reads as a number, like "3".
  // 1e300 is finite but far beyond a 64-bit integer.
  const struct {
    IntegerArgument argument;
    const char* received;
  } cases[] = {
      {Value("3"), "text"},
      {Value(), "absent"},
      {Value(fxcore::TextList{}), "text list"},
      {std::numeric_limits<double>::quiet_NaN(), "floating nan"},
      {std::numeric_limits<double>::infinity(), "floating inf"},
      {1e300, "floating 1e+300"},
  };
  for (const auto& c : cases) {
    try {
      (void)c.argument.get("year");
      // A non-fatal failure, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << c.received;
    } catch (const ArgumentTypeError& error) {
      EXPECT_EQ(error.parameter(), "year");
      EXPECT_EQ(error.expected(), "integer");
      EXPECT_EQ(error.received(), c.received);
      EXPECT_EQ(std::string(error.what()),
                std::string("year: expected integer, received ") + c.received);
    }
  }
}

// Truth depends on being empty or zero, not on the meaning of a word: "no" and "0" are true. An
// empty text or list, a zero, an absent value and a null pointer are false.
TEST(FlagArgument, TakesTheTruthValue) {
  const struct {
    FlagArgument flag;
    bool expected;
  } cases[] = {
      {true, true},
      {false, false},
      {0, false},
      {2, true},
      {0.0, false},
      {-0.5, true},
      {"", false},
      {"no", true},
      {"0", true},
      {std::string(), false},
      {Value(), false},
      {Value(""), false},
      {Value(0), false},
      {Value(0.0), false},
      {Value("x"), true},
      {Value(fxcore::TextList{}), false},
      {static_cast<const char*>(nullptr), false},
  };
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.flag.get(), c.expected) << "row " << row++;
  }
}

// An empty text is still text and is accepted, while a null pointer counts as absent and is
// refused, whether typed or written as `nullptr`. Numbers are not turned into text.
TEST(TextArgument, AcceptsTextOnly) {
  EXPECT_EQ(TextArgument("abc").get("tag"), "abc");
  EXPECT_EQ(TextArgument(std::string("")).get("tag"), "");
  EXPECT_EQ(TextArgument(Value("v")).get("tag"), "v");

  const struct {
    TextArgument argument;
    const char* received;
  } rejected[] = {
      {static_cast<const char*>(nullptr), "absent"},
      {nullptr, "absent"},
      {Value(), "absent"},
      {Value(3), "integer"},
      {Value(0.5), "floating"},
  };
  for (const auto& c : rejected) {
    try {
      (void)c.argument.get("api_key");
      ADD_FAILURE() << "accepted " << c.received;
    } catch (const ArgumentTypeError& error) {
      EXPECT_EQ(error.parameter(), "api_key");
      EXPECT_EQ(error.expected(), "text");
      EXPECT_EQ(error.received(), c.received);
    }
  }
}

}  // namespace
