#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "fxdemo/test_certificate.hpp"
#include "kelo/kelo.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace std::chrono_literals;
using fxtest::CannedReply;
using fxtest::ServiceStandIn;
using fxtest::StdoutCapture;
using kelo::ForexFactory;

constexpr const char* secret_key = "sk-very-SECRET-4711";
constexpr const char* page = "https://www.forexfactory.com/calendar?day=today";

class PageFetch : public testing::Test {
 protected:
  // Both members exist by the time this body runs, so the server already has an endpoint to hand
  // over.
  PageFetch() { client.set_service_endpoint(service.endpoint()); }

  // Fetches `page` through the client and returns what was printed; the key never is.
  std::string fetch(std::string& result, kelo::IntegerArgument timeout = 30) {
    // The capture lives for this call only, so each fetch is judged on its own output. The page
    // goes out through the reference, which leaves the return value free for the printed text.
    StdoutCapture capture;
    result = client.get_page(page, timeout);
    const std::string printed = capture.text();
    EXPECT_EQ(printed.find(secret_key), std::string::npos) << printed;
    return printed;
  }

  // Declared before client, so it is built first and destroyed last, and the client does not
  // outlive the server it points at.
  ServiceStandIn service;
  ForexFactory client{secret_key};
};

TEST_F(PageFetch, SendsOneJsonPostWithTheMembersInOrder) {
  service.reply_with(CannedReply{200, "<html>page</html>"});
  std::string result;
  EXPECT_EQ(fetch(result), "");
  EXPECT_EQ(result, "<html>page</html>");

  const auto requests = service.requests();
  // Fatal on purpose: front() on an empty list would be undefined behaviour.
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests.front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/api/scraper/get/");
  EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + secret_key);
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  // Comparing the whole text pins the member order, the missing blanks and the number written
  // without quotes.
  EXPECT_EQ(request.body,
            R"({"url":"https://www.forexfactory.com/calendar?day=today","timeout":30,)"
            R"("tag":"body","use_persistent":true})");
}

TEST_F(PageFetch, TimeoutAndTagFollowTheArgumentRules) {
  service.reply_with(CannedReply{200, "x"});
  // The fraction is cut, so 7.9 is sent as 7.
  EXPECT_EQ(client.get_page(page, 7.9, "div"), "x");
  EXPECT_EQ(service.requests().back().body,
            R"({"url":"https://www.forexfactory.com/calendar?day=today","timeout":7,)"
            R"("tag":"div","use_persistent":true})");

  StdoutCapture capture;
  EXPECT_THROW(ForexFactory::get_html_content(page, {}, kelo::Value("30")),
               kelo::ArgumentTypeError);
  EXPECT_THROW(ForexFactory::get_html_content(page, {}, 30, kelo::Value()),
               kelo::ArgumentTypeError);
  EXPECT_THROW(client.get_page(page, kelo::Value("30")), kelo::ArgumentTypeError);
  EXPECT_THROW(client.get_page(page, 30, kelo::Value()), kelo::ArgumentTypeError);
  EXPECT_EQ(capture.text(), "");
  // The one request is the successful fetch at the top; the four rejected calls added none.
  EXPECT_EQ(service.requests().size(), 1u);  // nothing sent for a rejected argument
}

TEST_F(PageFetch, EmptyKeyStillSendsTheBearerHeader) {
  service.reply_with(CannedReply{200, ""});
  client.set_api_key("");
  EXPECT_EQ(client.get_page(page), "");
  // The server side drops the trailing blank as optional white space of the field value.
  EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer");
}

TEST_F(PageFetch, OnlyStatus200IsSuccess) {
  // The 201 and 204 rows show that other 2xx codes count as failures too: their body is dropped
  // and the status is printed. An empty body with 200 is a success and prints nothing.
  const struct {
    int status;
    const char* body;
    const char* printed;
    const char* result;
  } cases[] = {
      {200, "body text", "", "body text"},
      {200, "", "", ""},
      {201, "created", "Error fetching HTML content: 201\n", ""},
      {204, "", "Error fetching HTML content: 204\n", ""},
      {401, "no", "Error fetching HTML content: 401\n", ""},
      {403, "no", "Error fetching HTML content: 403\n", ""},
      {404, "no", "Error fetching HTML content: 404\n", ""},
      {500, "no", "Error fetching HTML content: 500\n", ""},
  };
  for (const auto& c : cases) {
    service.reply_with(CannedReply{c.status, c.body});
    std::string result;
    EXPECT_EQ(fetch(result), c.printed) << c.status;
    EXPECT_EQ(result, c.result) << c.status;
  }
}

TEST_F(PageFetch, DecodesTheDeclaredCharset) {
  // ISO-8859-1 maps each byte to the code point of the same number, so 0x80 becomes U+0080.
  // Reading it as windows-1252 would give the euro sign instead, so this byte tells the two
  // charsets apart.
  service.reply_with(CannedReply{200, "caf\xE9 \x80", "text/html; charset=\"ISO-8859-1\""});
  std::string result;
  fetch(result);
  EXPECT_EQ(result, "caf\u00E9 \u0080");

  // Here 0x93 and 0x94 are curly quotation marks; as ISO-8859-1 they would be control characters.
  service.reply_with(CannedReply{200, "\x93quoted\x94", "text/html;charset=windows-1252"});
  fetch(result);
  EXPECT_EQ(result, "\u201Cquoted\u201D");

  // Undeclared: taken as UTF-8 and left as it is.
  service.reply_with(CannedReply{200, "\u20AC 1", "text/html"});
  fetch(result);
  EXPECT_EQ(result, "\u20AC 1");
}

TEST_F(PageFetch, AStalledReplyTimesOut) {
  service.reply_with(CannedReply{200, "late", "text/html", 5s});
  // A starting value other than empty proves that the failed fetch really returned an empty text.
  std::string result = "unset";
  const auto start = std::chrono::steady_clock::now();
  const std::string printed = fetch(result, 1);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(printed, "An error occurred: Read timed out after 1 s without reply data\n");
  EXPECT_EQ(result, "");
  // The time-out is 1 s and the reply is held back for 5 s. A bound of 4 s leaves room for a slow
  // machine and still shows that the client did not wait for the reply.
  EXPECT_LT(elapsed, 4s);
}

TEST_F(PageFetch, ABrokenOffReplyIsAnError) {
  CannedReply dropped;
  dropped.drop_connection = true;
  service.reply_with(dropped);
  std::string result = "unset";
  EXPECT_TRUE(fetch(result).starts_with("An error occurred: "));
  EXPECT_EQ(result, "");
}

TEST_F(PageFetch, ARefusedConnectionIsAnError) {
  int port = 0;
  {
    ServiceStandIn closed;  // a port that was just free and is closed again
    // The number is copied out because the server object is gone by the time the endpoint is put
    // together.
    port = closed.port();
  }
  client.set_service_endpoint("http://127.0.0.1:" + std::to_string(port) + "/api/scraper/get/");
  std::string result = "unset";
  const std::string printed = fetch(result);
  EXPECT_TRUE(printed.starts_with("An error occurred: ")) << printed;
  EXPECT_EQ(result, "");
}

TEST_F(PageFetch, AKeyThatWouldSplitTheHeaderIsRefusedWithoutShowingIt) {
  service.reply_with(CannedReply{200, "x"});
  // A carriage return and line feed end a header line, so this key would turn one header into two.
  // The client stops before sending, and its message names the header but not the value.
  client.set_api_key(std::string(secret_key) + "\r\nX-Injected: 1");
  StdoutCapture capture;
  EXPECT_EQ(client.get_page(page), "");
  const std::string printed = capture.text();
  EXPECT_EQ(printed,
            "An error occurred: invalid character in the value of request header "
            "\"Authorization\"\n");
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(PageFetch, EachClientHearsOnlyItsOwnMessages) {
  service.reply_with(CannedReply{403, "no"});
  std::vector<std::string> first_heard;
  std::vector<std::string> second_heard;
  // The listener gets the line without its line feed. It is stored as a string because a view does
  // not own its text.
  client.set_message_listener([&](std::string_view line) { first_heard.emplace_back(line); });
  ForexFactory second("other");
  second.set_service_endpoint(service.endpoint());
  second.set_message_listener([&](std::string_view line) { second_heard.emplace_back(line); });

  StdoutCapture capture;
  client.get_page(page);
  second.set_api_key("");
  // An empty function takes the listener off, so the second 403 of this client is not recorded and
  // first_heard stays at one line.
  client.set_message_listener({});
  client.get_page(page);
  second.get_page(page);
  (void)capture.text();

  EXPECT_EQ(first_heard, std::vector<std::string>{"Error fetching HTML content: 403"});
  EXPECT_EQ(second_heard, std::vector<std::string>{"Error fetching HTML content: 403"});
}

// A TLS endpoint whose certificate no authority signed must fail verification.
TEST(ServiceOverTls, SelfSignedCertificateIsRefused) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("fxdesk-tls-" + std::to_string(::getpid()));
  const fxdemo::TlsFiles tls = fxdemo::write_self_signed_certificate(folder);
  ServiceStandIn service("127.0.0.1", &tls);
  service.reply_with(CannedReply{200, "secret page"});

  ForexFactory client("k");
  client.set_service_endpoint(service.endpoint());
  StdoutCapture capture;
  const std::string result = client.get_page(page);
  const std::string printed = capture.text();
  std::filesystem::remove_all(folder);

  EXPECT_EQ(result, "");
  EXPECT_TRUE(printed.starts_with("An error occurred: ")) << printed;
  EXPECT_NE(printed.find("certificate"), std::string::npos) << printed;
  // Verification fails during the handshake, before the request with its key would be written.
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
