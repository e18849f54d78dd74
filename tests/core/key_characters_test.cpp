// A key with any control character in it is refused before a byte goes to the service, and the
// refusal never quotes the key.

#include <gtest/gtest.h>

#include <string>

#include "service/exchange.hpp"
#include "service_stand_in.hpp"

namespace {

TEST(KeyCharacters, EveryControlCharacterIsRefusedBeforeSending) {
  const std::string key = "secret-key-0123";
  fxtest::ServiceStandIn service;
  service.reply_with(fxtest::CannedReply{200, "page"});
  for (const char control : {'\x00', '\x01', '\t', '\n', '\r', '\x1b', '\x1f', '\x7f'}) {
    SCOPED_TRACE(static_cast<int>(control));
    const fxcore::HeaderMap headers{{"Authorization", "Bearer " + key + control + "x"}};
    try {
      (void)fxcore::post_to_service(service.endpoint(), headers, "page", 30, "body");
      ADD_FAILURE() << "sent";
    } catch (const fxcore::ExchangeError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("\"Authorization\""), std::string::npos) << message;
      EXPECT_EQ(message.find(key), std::string::npos) << message;
    }
  }
  EXPECT_TRUE(service.requests().empty());

  // Printable text, UTF-8 included, still goes out unchanged.
  const fxcore::HeaderMap printable{{"Authorization", "Bearer " + key + " \xC3\xA9~"}};
  EXPECT_EQ(fxcore::post_to_service(service.endpoint(), printable, "page", 30, "body").status, 200);
  ASSERT_EQ(service.requests().size(), 1U);
  EXPECT_EQ(service.requests()[0].header("Authorization"), "Bearer " + key + " \xC3\xA9~");
}

}  // namespace
