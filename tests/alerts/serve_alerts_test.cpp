// The service sends alerts: on the offline demo source, with a rule that follows every release
// of the next day, a webhook gets them and a channel that keeps failing shows in /v1/health.
// Stopped and started again on the same store, it sends none of them twice; the channels'
// secret addresses appear in none of its output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>

#include "http_client.hpp"
#include "serve_process.hpp"
#include "stand_ins.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace std::chrono_literals;
using alerts_test::Answer;
using alerts_test::HttpStandIn;
using alerts_test::SeenRequest;

// Both channels' addresses carry this path. The checks below look for the word "secret" in the
// health answer and in the service's output, so that word has to stay in it.
const std::string secret_path = "/hook/T000-secret-webhook-path";

// Gives a copy of the channel's entry, or JSON null when no channel has that name. The polling
// loop relies on the null: indexing the temporary by key then yields null again, which matches no
// status, and the loop goes on.
nlohmann::json channel_named(const nlohmann::json& health, const std::string& name) {
  for (const auto& channel : health["channels"])
    if (channel["name"] == name)
      return channel;
  return nullptr;
}

// The set folds repeated ids together while `requests` receives the plain count from the same
// snapshot, so the two are equal exactly when no id came twice. A request without the header makes
// at() throw, which fails the test.
std::set<std::string> delivery_ids(const HttpStandIn& stand_in, std::size_t& requests) {
  std::set<std::string> ids;
  const auto seen = stand_in.requests();
  requests = seen.size();
  for (const SeenRequest& request : seen)
    ids.insert(request.headers.at("X-Fxdesk-Delivery"));
  return ids;
}

TEST(ServiceAlerts, DeliversAlertsReportsAFailingChannelAndRepeatsNothingAfterARestart) {
  HttpStandIn bot([](const SeenRequest&, std::size_t) { return Answer{204, "", {}, 0ms}; });
  HttpStandIn broken([](const SeenRequest&, std::size_t) { return Answer{500, "down", {}, 0ms}; });
  fxtest::TemporaryFolder folder("fxdesk-serve-alerts");
  const auto alerts_file = folder.path() / "alerts.toml";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the service reads it. 1440 minutes are 24 hours.
  std::ofstream(alerts_file) << "[[rule]]\nimpact = \"low\"\nminutes_before = 1440\n\n"
                             << "[channel.bot]\ntype = \"webhook\"\nurl = \""
                             << bot.url(secret_path)
                             << "\"\n\n[channel.broken]\ntype = \"webhook\"\nurl = \""
                             << broken.url(secret_path) << "\"\n";
  ::chmod(alerts_file.c_str(), 0600);
  const std::map<std::string, std::string> environment{
      {"FXDESK_API_KEY", ""},
      {"XDG_DATA_HOME", (folder.path() / "data").string()},
      {"XDG_CONFIG_HOME", (folder.path() / "config").string()}};
  // Both runs get these same arguments; the shared store is what lets the second run know what the
  // first one sent.
  const std::vector<std::string> arguments{
      "--store",      (folder.path() / "events.sqlite").string(),
      "--token-file", (folder.path() / "token").string(),
      "--alerts",     alerts_file.string()};
  std::size_t first_requests = 0;
  std::set<std::string> first_ids;
  {
    serve_test::ServeProcess service(arguments, environment);
    // An assertion rather than an expectation, because the next line reads the first request.
    ASSERT_TRUE(bot.wait_for(1, 60s)) << "no alert reached the webhook";
    const auto alert = nlohmann::json::parse(bot.requests()[0].body);
    EXPECT_THAT(alert["kind"].get<std::string>(), ::testing::AnyOf("upcoming", "released"));
    EXPECT_EQ(alert["source"], "forex_factory");

    nlohmann::json health;
    // Up to 300 looks 100 ms apart, so at least 30 s before giving up. Both conditions must hold
    // in one answer: the broken channel failing and the other one having delivered.
    for (int i = 0; i < 300; ++i) {
      health = nlohmann::json::parse(serve_test::get(service.port(), "/v1/health").body);
      if (channel_named(health, "broken")["status"] == "failing" &&
          !channel_named(health, "bot")["last_delivered"].is_null())
        break;
      std::this_thread::sleep_for(100ms);
    }
    const auto failing = channel_named(health, "broken");
    EXPECT_EQ(failing["status"], "failing") << health.dump();
    EXPECT_EQ(failing["last_error"], "broken: HTTP 500: down");
    EXPECT_GE(failing["failures_in_a_row"].get<int>(), 3);
    EXPECT_EQ(channel_named(health, "bot")["status"], "ok");
    EXPECT_EQ(health.dump().find("secret"), std::string::npos);
    ASSERT_GE(service.terminate(), 0);
    EXPECT_EQ(service.output().find("secret"), std::string::npos) << service.output();
    // Counted only after the service has ended, so no delivery can slip in between the count and
    // the restart.
    first_ids = delivery_ids(bot, first_requests);
    EXPECT_EQ(first_ids.size(), first_requests) << "each alert once";
  }
  {
    serve_test::ServeProcess again(arguments, environment);
    // Its first rounds of fetches and checks; the demo may release something new meanwhile.
    std::this_thread::sleep_for(8s);
    ASSERT_GE(again.terminate(), 0);
  }
  std::size_t requests = 0;
  const auto ids = delivery_ids(bot, requests);
  EXPECT_EQ(ids.size(), requests) << "nothing sent twice across the restart";
  // std::includes needs sorted ranges, which std::set provides. It confirms that the second count
  // still covers the first run's deliveries.
  EXPECT_TRUE(std::includes(ids.begin(), ids.end(), first_ids.begin(), first_ids.end()));
}

}  // namespace
