// The service on a PostgreSQL store that goes away under it: the health answer says so (503,
// with the reason and since when) while it is gone, and once the server is back the service
// reads the change log on from where it stopped.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "postgres_server.hpp"
#include "serve_fixture.hpp"
#include "store_edits.hpp"

namespace serve_test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The health answer once `ready` holds of it, within `limit`; the last answer otherwise.
template <class Ready>
Answer health_when(unsigned short port, Ready ready, std::chrono::seconds limit) {
  // One request is made before the loop, so `ready` is tried at least once however short the limit
  // is. The last answer comes back even when `ready` never held, so each caller has to check the
  // status itself.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Answer answer = get(port, "/v1/health");
  while (!ready(answer) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    answer = get(port, "/v1/health");
  }
  return answer;
}

// The order matters: a cursor is taken while all is well, the server is paused and resumed, and
// only then is a change saved that must show up after that cursor.
TEST(StoreOutage, HealthSaysTheDatabaseIsGoneAndTheChangeLogGoesOnWhenItIsBack) {
  std::unique_ptr<fxtest::PostgresServer> server;
  try {
    server = fxtest::PostgresServer::start();
  } catch (const std::runtime_error& error) {
    GTEST_SKIP() << error.what();
  }
  // This has to come before the service is started, because a child process gets its environment
  // at its start.
  server->use_password_file();  // the service inherits PGPASSFILE
  const std::string address = server->fresh_database();
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  ServeProcess service(
      {"--store", address, "--token-file", (folder.path() / "token").string(), "--rate-limit", "0"},
      demo_environment(folder.path()));
  std::ifstream token_file(folder.path() / "token");
  std::string token;
  std::getline(token_file, token);

  // A status of 200 is not enough to go on: the wait is for a first successful fetch from
  // forex_factory. A body that is not JSON would throw here and fail the test.
  const Answer up = health_when(
      service.port(),
      [](const Answer& answer) {
        const json health = json::parse(answer.body);
        return !health["sources"]["forex_factory"]["last_success"].is_null();
      },
      30s);
  ASSERT_EQ(up.status, 200) << up.body;
  json health = json::parse(up.body);
  EXPECT_EQ(health["status"], "ok");
  EXPECT_EQ(health["store"]["address"], address);
  EXPECT_EQ(health["store"]["reachable"], true);
  EXPECT_TRUE(health["store_bytes"].is_null()) << "a database has no file size";
  // Copied out as a string now, since `health` is overwritten by the answer given during the
  // outage.
  const std::string cursor = health["cursor"];

  // From here the service keeps running; only its database stops answering. The same process must
  // notice both the loss and the return.
  server->pause();
  const Answer down = health_when(
      service.port(), [](const Answer& answer) { return answer.status == 503; }, 10s);
  ASSERT_EQ(down.status, 503) << down.body;
  health = json::parse(down.body);
  EXPECT_EQ(health["status"], "store_unreachable");
  EXPECT_EQ(health["store"]["reachable"], false);
  EXPECT_FALSE(health["store"]["error"].get<std::string>().empty());
  EXPECT_TRUE(health["store"]["since"].is_string());

  server->resume();
  const Answer back = health_when(
      service.port(), [](const Answer& answer) { return answer.status == 200; }, 15s);
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(json::parse(back.body)["store"]["reachable"], true);

  // The edit is given the store's address, not the service's port, so the service has to find it
  // by reading the change log. It is saved only after health answers 200 again.
  const auto revision = revise_a_forecast(address, 5);
  bool listed = false;
  // Up to 50 tries with 100 ms between them, so about five seconds plus the requests. Each try
  // asks from the same cursor taken before the outage, so a change cannot slip by between two
  // tries.
  for (int tries = 0; tries < 50 && !listed; ++tries) {
    const Answer changes = get(service.port(), "/v1/changes?since=" + cursor, bearer(token));
    ASSERT_EQ(changes.status, 200) << changes.body;
    const json listing = json::parse(changes.body);
    for (const json& item : listing["changes"])
      listed = listed || (item["key"] == revision.first && item["new"] == revision.second);
    if (!listed)
      std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(listed) << "the change saved after the outage was not listed";
}

}  // namespace
}  // namespace serve_test
