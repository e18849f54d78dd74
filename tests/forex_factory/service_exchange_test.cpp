// The service address a client accepts, where its requests go, and the limits of one exchange.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "kelo/kelo.hpp"
#include "scripted_server.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace std::chrono_literals;
using fxtest::CannedReply;
using fxtest::ReplyPiece;
using fxtest::ScriptedServer;
using fxtest::ServiceStandIn;
using fxtest::StdoutCapture;
using kelo::ForexFactory;

constexpr const char* page = "https://www.forexfactory.com/calendar?day=today";

// Plain http is accepted for a loopback host as written, and the request reaches exactly that
// address: a stand-in listening there and nowhere else receives it.
TEST(ServiceEndpoint, LoopbackFormsConnectToTheirOwnAddress) {
  const struct {
    const char* listen_on;
    const char* host_written;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"}, {"127.0.0.2", "127.0.0.2"},
      {"127.1.2.3", "127.1.2.3"}, {"127.255.255.254", "127.255.255.254"},
      {"127.0.0.1", "localhost"}, {"127.0.0.1", "LocalHost"},
      {"::1", "[::1]"},
  };
  for (const auto& c : cases) {
    // A fresh server for each row makes the request count below belong to that row alone.
    ServiceStandIn service(c.listen_on);
    service.reply_with(CannedReply{200, "reached"});
    ForexFactory client("key");
    const std::string endpoint =
        "http://" + std::string(c.host_written) + ":" + std::to_string(service.port()) + "/a/";
    // Fatal, because after a refusal the client would keep its default endpoint and the next line
    // would fetch from there.
    ASSERT_NO_THROW(client.set_service_endpoint(endpoint)) << endpoint;
    EXPECT_EQ(client.get_page(page), "reached") << endpoint;
    EXPECT_EQ(service.requests().size(), 1u) << endpoint;
  }
}

TEST(ServiceEndpoint, OnlyHttpsOrCanonicalLoopbackHttpIsAccepted) {
  ForexFactory client("key");
  EXPECT_EQ(client.service_endpoint(), fxcore::default_service_endpoint);
  for (const char* accepted :
       {"https://scraper.example.org/api/scraper/get/", "HTTPS://scraper.example.org:8443/x",
        "https://10.0.0.7/api/", "http://127.0.0.1:8080/api/scraper/get/", "HTTP://127.0.0.1/api/",
        "http://localhost/api/scraper/get/", "http://[::1]:9/x/", "http://127.0.0.1?q",
        "http://127.0.0.1#f"}) {
    EXPECT_NO_THROW(client.set_service_endpoint(accepted)) << accepted;
    // The address is kept as written: the capital letters of HTTPS and a missing path come back
    // unchanged.
    EXPECT_EQ(client.service_endpoint(), accepted);
  }
  const std::string kept = client.service_endpoint();
  for (const char* refused :
       {// not addresses: a resolver would be asked for them
        "http://127.0.0.256/", "http://127.0.1./", "http://127..0.1/", "http://127.1.1.99999/",
        "http://127.020.1./", "http://127.1/", "http://127.0.0.01/", "http://0x7f.0.0.1/",
        "http://2130706433/", "http://127.0.0.1.evil.example/", "http://localhost.evil.example/",
        "http://[::ffff:127.0.0.1]/", "http://[0:0:0:0:0:0:0:1]/", "http://[::1/",
        // not loopback, or not plainly so
        "http://scraper.example.org/api/scraper/get/", "http://10.0.0.7/", "http://0.0.0.0/",
        "http://evil.example#@127.0.0.1/", "http://user@127.0.0.1/", "http://127.0.0.1\\@evil/",
        "http://127.0.0.1 /", "http://127.0.0.1\t/", "http://127.0.0.1:0/",
        "http://127.0.0.1:65536/", "http://127.0.0.1:8o/", "http://127.0.0.1:/", "http:/127.0.0.1/",
        "ftp://127.0.0.1/", "", "https://", "https:///path",
        "https://user:pw@scraper.example.org/"}) {
    EXPECT_THROW(client.set_service_endpoint(refused), std::invalid_argument) << refused;
    EXPECT_EQ(client.service_endpoint(), kept);
  }
}

class Exchange : public testing::Test {
 protected:
  Exchange() { client.set_service_endpoint(service.endpoint()); }

  // The page and the printed lines of one fetch.
  std::pair<std::string, std::string> fetch(kelo::IntegerArgument timeout = 30) {
    StdoutCapture capture;
    std::string result = client.get_page(page, timeout);
    return {result, capture.text()};
  }

  ServiceStandIn service;
  ForexFactory client{"key"};
};

TEST_F(Exchange, TimeOutsBeyondWhatTheClientCanWaitAreRefusedClearly) {
  service.reply_with(CannedReply{200, "ok"});
  // The table below keeps pointers into this string, so it must live as long as the table and stay
  // unchanged.
  const std::string refusal =
      "An error occurred: the time-out must be between 1 and 2147483 seconds\n";
  // In milliseconds 2147483 s is 2147483000, which still fits a signed 32-bit number (at most
  // 2147483647); one second more is 2147484000 and does not. The extremes of the 64-bit type show
  // that the range is checked before any multiplication could overflow.
  const struct {
    std::int64_t seconds;
    const char* printed;
  } cases[] = {
      {1, ""},
      {2'147'483, ""},  // about 24.8 days, the longest wait the HTTP client keeps
      {2'147'484, refusal.c_str()},
      {9'223'372'037, refusal.c_str()},  // would overflow as nanoseconds
      {INT64_MAX, refusal.c_str()},
      {0, refusal.c_str()},
      {-1, refusal.c_str()},
      {INT64_MIN, refusal.c_str()},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    const auto [result, printed] = fetch(c.seconds);
    EXPECT_EQ(printed, c.printed) << c.seconds;
    // An empty printed text marks a row that is accepted, so the expected page follows from it:
    // "ok" there, empty for a refusal.
    EXPECT_EQ(result, *c.printed == '\0' ? "ok" : "") << c.seconds;
    if (*c.printed == '\0') {
      ++sent;
      EXPECT_NE(service.requests().back().body.find("\"timeout\":" + std::to_string(c.seconds)),
                std::string::npos);
    }
  }
  EXPECT_EQ(service.requests().size(), sent);  // nothing sent for a refused time-out
}

// Scripts a reply that arrives in small steps: the status line at once, then each header line
// after a pause, then Content-Length with the blank line that ends the headers, then the body one
// byte at a time.
std::vector<ReplyPiece> trickled(std::chrono::milliseconds pause, int header_lines,
                                 const std::string& body) {
  std::vector<ReplyPiece> pieces{{0ms, "HTTP/1.1 200 OK\r\n"}};
  for (int i = 0; i < header_lines; ++i)
    pieces.push_back({pause, "X-Slow-" + std::to_string(i) + ": 1\r\n"});
  pieces.push_back({pause, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"});
  for (const char c : body)
    pieces.push_back({pause, std::string(1, c)});
  return pieces;
}

// Header bytes and body bytes both count as reply data: a reply that keeps arriving is waited
// for, however long it takes, and a silence as long as the time-out ends it.
TEST(ExchangeTimeOut, HeadersAndBodyFollowOneRule) {
  // With slow headers there are four pauses of 400 ms, 1.6 s in all; with the slow body there are
  // five, 2 s in all. Both exceed the 1 s time-out as a whole while each gap stays below it, so
  // both must succeed.
  for (const bool slow_headers : {true, false}) {
    ScriptedServer server(slow_headers ? trickled(400ms, 3, "") : trickled(400ms, 0, "slow"));
    ForexFactory client("key");
    client.set_service_endpoint(server.endpoint());
    StdoutCapture capture;
    EXPECT_EQ(client.get_page(page, 1), slow_headers ? "" : "slow");
    EXPECT_EQ(capture.text(), "");
  }
  // The same 1 s time-out now meets a gap of 3 s in the middle of the headers, and the fetch fails
  // although the status line had arrived.
  ScriptedServer silent({{0ms, "HTTP/1.1 200 OK\r\n"}, {3000ms, "Content-Length: 0\r\n\r\n"}});
  ForexFactory client("key");
  client.set_service_endpoint(silent.endpoint());
  StdoutCapture capture;
  EXPECT_EQ(client.get_page(page, 1), "");
  EXPECT_EQ(capture.text(), "An error occurred: Read timed out after 1 s without reply data\n");
}

TEST(ExchangeSize, AReplyAnnouncedLargerThanTheCapIsRefusedAtOnce) {
  // 256 MiB is 268435456 bytes, so the announced length is one byte over. The next piece is due
  // only after 10 s and the time-out is 5 s, so getting the size message instead of the time-out
  // message shows that the header alone decides.
  ScriptedServer server({{0ms, "HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\n<html>"},
                         {10'000ms, "never sent"}});
  ForexFactory client("key");
  client.set_service_endpoint(server.endpoint());
  StdoutCapture capture;
  EXPECT_EQ(client.get_page(page, 5), "");
  EXPECT_EQ(capture.text(), "An error occurred: the reply is larger than 256 MiB\n");
}

}  // namespace
