// The client object: its settings, the headers it sends, and the argument rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "brellin/brellin.hpp"
#include "brellin_test_support.hpp"
#include "fxcore/value.hpp"

namespace {

using brellin::Brellin;
using brellin_test::StandInTest;
using fxcore::ArgumentTypeError;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The list is handed out read-only and nothing can replace it.
static_assert(std::is_same_v<decltype(std::declval<Brellin&>().currency_list()),
                             const std::vector<std::string>&>);

TEST(BrellinSettings, NewClientHasDefaultTimeZoneAndTheEightCurrencies) {
  const Brellin client("key");
  EXPECT_EQ(client.api_key(), "key");
  // The default is already in its encoded form, as the constructor does not encode.
  EXPECT_EQ(client.timezone(), "Eastern%20Standard%20Time");
  EXPECT_THAT(client.currency_list(),
              ElementsAre("USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"));
}

// The constructor stores the text untouched, blanks included, while set_timezone encodes them; the
// same zone can therefore read back differently depending on how it was given.
TEST(BrellinSettings, ConstructorKeepsTheTimeZoneAsGiven) {
  EXPECT_EQ(Brellin("key", "Pacific Standard Time").timezone(), "Pacific Standard Time");
  EXPECT_EQ(Brellin("key", "").timezone(), "");
}

TEST(BrellinSettings, TimeZoneSetterEncodesOrdinaryBlanksOnly) {
  struct Case {
    const char* written;
    const char* stored;
  };
  // Each ordinary blank becomes %20 on its own, so "A  B " gives two in the middle and one at the
  // end. Tabs, no-break spaces and existing percent signs pass through.
  const Case cases[] = {
      {"Pacific Standard Time", "Pacific%20Standard%20Time"},
      {"Pacific%20Standard%20Time", "Pacific%20Standard%20Time"},  // never encoded twice
      {"UTC", "UTC"},
      {" ", "%20"},
      {"A  B ", "A%20%20B%20"},
      {"Tab\there", "Tab\there"},
      {"No\u00a0break", "No\u00a0break"},
      {"%2520", "%2520"},  // nothing decoded
      {"", ""},
  };
  // One client serves all the cases, so each also shows that the setter replaces the previous
  // value.
  Brellin client("key");
  for (const Case& c : cases) {
    client.set_timezone(c.written);
    EXPECT_EQ(client.timezone(), c.stored) << "written: \"" << c.written << '"';
  }
}

TEST(BrellinSettings, WrongKindsAreRejectedNamingTheParameterAndChangeNothing) {
  // Runs the action and returns the parameter named by the error. If nothing is raised it returns
  // a text that matches no parameter, so the comparison fails; other exception types pass through
  // and fail the test.
  auto parameter_of = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const ArgumentTypeError& error) {
      return error.parameter();
    }
    return "<nothing raised>";
  };
  EXPECT_EQ(parameter_of([] { Brellin client(nullptr); }), "api_key");
  EXPECT_EQ(parameter_of([] { Brellin client(fxcore::Value(7)); }), "api_key");
  // An empty Value is of the wrong kind and is rejected, whereas an empty string is an accepted
  // time zone.
  EXPECT_EQ(parameter_of([] { Brellin client("key", fxcore::Value()); }), "timezone");

  // Starts from valid settings, so the last two checks can show that a rejected call left both as
  // they were.
  Brellin client("key", "UTC");
  EXPECT_EQ(parameter_of([&] { client.set_timezone(fxcore::Value(1.5)); }), "timezone");
  EXPECT_EQ(parameter_of([&] { client.set_api_key(static_cast<const char*>(nullptr)); }),
            "api_key");
  EXPECT_EQ(client.timezone(), "UTC");
  EXPECT_EQ(client.api_key(), "key");
}

class BrellinKey : public StandInTest {};

// Changes the key between calls on one client, so a key fixed at construction or at the first
// request would be caught. The empty key is still sent, as a bearer header with nothing after it.
TEST_F(BrellinKey, EachRequestCarriesTheCurrentKeyOnly) {
  Brellin client = stand_in_client("first-key");
  client.today();
  client.set_api_key("second-key");
  client.week();
  client.set_api_key("");
  client.range("20250101", "20250101");

  const auto requests = service.requests();
  // Three calls make exactly three requests; the test stops here otherwise, as the lines below
  // index into the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer first-key");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer second-key");
  // The stand-in's HTTP parser drops the blank that ends a header value.
  EXPECT_THAT(requests[2].header("Authorization"), AnyOf("Bearer ", "Bearer"));
  EXPECT_EQ(client.api_key(), "");
}

TEST_F(BrellinKey, RequestIsTheServiceExchange) {
  Brellin client = stand_in_client("key");
  client.today();
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/api/scraper/get/");
  EXPECT_THAT(requests[0].header("Content-Type"), HasSubstr("application/json"));
  // Members in this order, the time-out being the client's own.
  const auto& body = requests[0].body;
  // A member that is not found gives npos, the largest position. Once the last one is known to be
  // present, each smaller-than check also proves that the member before it was found.
  const auto url = body.find("\"url\""), timeout = body.find("\"timeout\":30"),
             tag = body.find("\"tag\":\"body\""), persistent = body.find("\"use_persistent\":true");
  ASSERT_NE(persistent, std::string::npos) << body;
  EXPECT_LT(url, timeout);
  EXPECT_LT(timeout, tag);
  EXPECT_LT(tag, persistent);
}

TEST_F(BrellinKey, KeyNeverAppearsInOutput) {
  const std::string key = "sk-secret-5d1e";
  Brellin client = stand_in_client(key);
  // Started before the first request, so everything the client prints during the calls below is in
  // the captured text.
  fxtest::StdoutCapture capture;
  for (int status : {401, 403, 500}) {
    // The reply body repeats the key, so printing the body of a failed reply would show it.
    service.reply_with(fxtest::CannedReply{status, "denied for Bearer " + key});
    client.today();
    client.yesterday();
  }
  // Status 200 gets past the status check, and the content that is not JSON then leads to the
  // other error message, again with the key inside the reply.
  service.reply_with(fxtest::CannedReply{200, "{\"content\": \"not json " + key + "\"}"});
  client.week();
  const std::string printed = capture.text();
  // These two messages prove that both error paths printed something; without them the check for
  // the missing key would also pass on no output.
  EXPECT_THAT(printed, HasSubstr("Error fetching HTML content: 401"));
  EXPECT_THAT(printed, HasSubstr("An error occurred: "));
  EXPECT_THAT(printed, Not(HasSubstr(key)));
}

}  // namespace
