/*
 * Checks the client object's own state by building clients, changing them through constructor
 * arguments or setters, and reading the public members back. Setting a key rebuilds the header map
 * around it, and numbers and flags go through the same conversion rules in the constructor and the
 * setters. An argument of the wrong kind throws kelo::ArgumentTypeError and leaves the earlier
 * state as it was.
 */
#include <gtest/gtest.h>

#include "kelo/kelo.hpp"

namespace {

using kelo::ForexFactory;
using kelo::HeaderMap;

TEST(ForexFactoryObject, DefaultsFollowTheKey) {
  const ForexFactory client("key-1");
  EXPECT_EQ(client.api_key(), "key-1");
  EXPECT_EQ(client.headers, (HeaderMap{{"Authorization", "Bearer key-1"}}));
  EXPECT_EQ(client.shift, 0);
  EXPECT_TRUE(client.use_json);
  EXPECT_EQ(client.base_url, "https://www.forexfactory.com");
  EXPECT_EQ(client.base_url, kelo::forex_factory_base_address);
}

TEST(ForexFactoryObject, EmptyKeyKeepsTheBearerBlank) {
  const ForexFactory client("");
  EXPECT_EQ(client.headers, (HeaderMap{{"Authorization", "Bearer "}}));
}

TEST(ForexFactoryObject, ShiftAndUseJsonFollowTheArgumentRules) {
  // Fractions are cut toward zero, not floored: -1.5 gives -1, where flooring would give -2.
  EXPECT_EQ(ForexFactory("k", 1.9).shift, 1);
  EXPECT_EQ(ForexFactory("k", -1.5).shift, -1);
  EXPECT_EQ(ForexFactory("k", kelo::Value(-1)).shift, -1);
  EXPECT_FALSE(ForexFactory("k", 0, 0).use_json);
  EXPECT_FALSE(ForexFactory("k", 0, "").use_json);  // text, not a pointer
  EXPECT_TRUE(ForexFactory("k", 0, "false").use_json);
  // Truth is judged on the number as given: cutting 0.1 to the integer 0 first would make this
  // false.
  EXPECT_TRUE(ForexFactory("k", 0, 0.1).use_json);
}

TEST(ForexFactoryObject, RejectsArgumentsOfTheWrongKind) {
  EXPECT_THROW(ForexFactory(static_cast<const char*>(nullptr)), kelo::ArgumentTypeError);
  EXPECT_THROW(ForexFactory(kelo::Value(5)), kelo::ArgumentTypeError);
  try {
    ForexFactory("k", kelo::Value("1"));
    FAIL() << "accepted a text shift";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "shift");
    EXPECT_EQ(error.received(), "text");
  }
}

TEST(ForexFactoryObject, NewKeyReplacesTheWholeHeaderMap) {
  ForexFactory client("old");
  // This entry tells a rebuilt map from a merged one: after set_api_key only Authorization is
  // left.
  client.headers["X-Extra"] = "1";
  client.set_api_key("new");
  EXPECT_EQ(client.api_key(), "new");
  EXPECT_EQ(client.headers, (HeaderMap{{"Authorization", "Bearer new"}}));
}

TEST(ForexFactoryObject, RejectedKeyChangesNothing) {
  ForexFactory client("old");
  client.headers["X-Extra"] = "1";
  const HeaderMap before = client.headers;
  EXPECT_THROW(client.set_api_key(kelo::Value(3.5)), kelo::ArgumentTypeError);
  EXPECT_THROW(client.set_api_key(static_cast<const char*>(nullptr)), kelo::ArgumentTypeError);
  EXPECT_EQ(client.api_key(), "old");
  EXPECT_EQ(client.headers, before);
}

TEST(ForexFactoryObject, SettersApplyTheRules) {
  ForexFactory client("k");
  client.set_shift(-2.7);
  client.set_use_json("");
  EXPECT_EQ(client.shift, -2);
  EXPECT_FALSE(client.use_json);
  EXPECT_THROW(client.set_shift(kelo::Value()), kelo::ArgumentTypeError);
  EXPECT_EQ(client.shift, -2);
}

}  // namespace
