// Successive requests of one thread to the same service share its connection (and with TLS, its
// handshake), while every fault still ends a request as it would on a fresh connection.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fxdemo/test_certificate.hpp"
#include "service/exchange.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace std::chrono_literals;
using fxtest::CannedReply;
using fxtest::ServiceStandIn;

const fxcore::HeaderMap headers{{"Authorization", "Bearer key"}};

fxcore::ServiceReply post(const ServiceStandIn& service, const std::string& ca = {},
                          std::int64_t timeout = 30) {
  return fxcore::post_to_service(service.endpoint(), headers, "page", timeout, "body", ca);
}

TEST(ExchangeReuse, ASecondRequestUsesTheSameConnection) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // files.
  const auto folder =
      std::filesystem::temp_directory_path() / ("fxdesk-reuse-" + std::to_string(::getpid()));
  const fxdemo::TlsFiles tls = fxdemo::write_self_signed_certificate(folder);
  for (const bool secure : {false, true}) {
    SCOPED_TRACE(secure ? "https" : "http");
    ServiceStandIn service("127.0.0.1", secure ? &tls : nullptr);
    const std::string ca = secure ? tls.certificate : std::string();
    service.reply_with(CannedReply{200, "first"});
    EXPECT_EQ(post(service, ca).body, "first");
    service.reply_with(CannedReply{200, "second"});
    EXPECT_EQ(post(service, ca).body, "second");
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The port on the client's side identifies the connection as the service sees it. The same
    // port for both requests means that the second one did not connect anew.
    EXPECT_EQ(requests[0].client_port, requests[1].client_port);  // no new connection
  }
  std::filesystem::remove_all(folder);
}

TEST(ExchangeReuse, FaultsOnAReusedConnectionEndTheRequestAsBefore) {
  ServiceStandIn service;
  service.reply_with(CannedReply{200, "warm"});
  // This request opens the connection that the later ones can reuse. It is fatal, because without
  // it the faults below would not be tested on a reused connection.
  ASSERT_EQ(post(service).body, "warm");

  // The reply would come after 5 seconds, while the request below allows 1 second without data.
  service.reply_with(CannedReply{200, "late", "text/html", 5s});
  const auto start = std::chrono::steady_clock::now();
  try {
    post(service, {}, 1);
    ADD_FAILURE() << "a stalled reply did not time out";
  } catch (const fxcore::ExchangeError& error) {
    EXPECT_STREQ(error.what(), "Read timed out after 1 s without reply data");
  }
  // Below the 5 seconds of the delayed reply, so the request was ended by its timeout, with about
  // 3 seconds to spare for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);

  service.reply_with(CannedReply{403, "no"});
  // A refusal by the service is a normal reply with its status, not an exception. It also shows
  // that the timeout before it does not spoil the next request.
  EXPECT_EQ(post(service).status, 403);
  CannedReply dropped;
  dropped.drop_connection = true;
  service.reply_with(dropped);
  // A connection dropped without a reply has to surface as an error; the request after it must
  // work again.
  EXPECT_THROW(post(service), fxcore::ExchangeError);
  service.reply_with(CannedReply{200, "again"});
  EXPECT_EQ(post(service).body, "again");

  // Another service on the same thread gets a connection of its own.
  ServiceStandIn other;
  other.reply_with(CannedReply{200, "other"});
  EXPECT_EQ(post(other).body, "other");
  EXPECT_EQ(other.requests().size(), 1u);
}

}  // namespace
