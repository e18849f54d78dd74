// What the health answer says of the service's store: a damaged store it repaired on opening,
// and a PostgreSQL store that goes away under it (503, with the reason and since when, while it
// is gone; once the server is back the service reads the change log on from where it stopped).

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
  // The answer is fetched and tested at least once whatever the limit, and callers must check the
  // result themselves, since running out of time is not reported. An exception from get or `ready`
  // ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Answer answer = get(port, "/v1/health");
  while (!ready(answer) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    answer = get(port, "/v1/health");
  }
  return answer;
}

TEST(StoreHealth, ARepairMadeOnOpeningIsSaid) {
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  const std::filesystem::path store = folder.path() / "store.sqlite";
  {
    using namespace std::chrono;
    // Lives in its own block so that the store is closed before the file is overwritten below.
    fxstore::EventStore made(store);
    fxcore::CalendarEvents events(40);
    for (std::size_t index = 0; index < events.size(); ++index) {
      events[index].id = std::to_string(index + 1);
      // The remainder keeps each day between 1 and 28: index 27 gives 28 March and index 28 starts
      // again at 1 March. All dates thus fall inside the period that is saved.
      events[index].date = 2026y / March / day{static_cast<unsigned>(index % 28 + 1)};
      events[index].currency = "USD";
      events[index].name = "Indicator " + std::to_string(index);
    }
    (void)made.save({fxcore::EventSource::forex_factory, 2026y / March / 1, 2026y / March / 31},
                    events);
  }
  {
    // Every page after the schema's scribbled over: no row can be read.
    std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the contents. The size is needed so that the
    // overwrite ends exactly at the old end of the file; it must exceed 4096, as the subtraction
    // is unsigned.
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(file.tellg());
    file.seekp(4096);
    file << std::string(size - 4096, '\xA5');
  }
  ServeProcess service(
      {"--store", store.string(), "--token-file", (folder.path() / "token").string()},
      demo_environment(folder.path()));
  const json health = json::parse(get(service.port(), "/v1/health").body);
  // The conversion to a string throws if the field is null, so a repair that went unreported fails
  // here already.
  const std::string repair = health["store"]["repair"];
  EXPECT_NE(repair.find("the event store " + store.string() + " was damaged"), std::string::npos)
      << repair;
  EXPECT_EQ(health["store"]["reachable"], true);
}

TEST(StoreHealth, ADatabaseThatGoesAwayIsSaidAndTheChangeLogGoesOnWhenItIsBack) {
  // Declared before the service, so it is destroyed after it and the database outlives its client.
  std::unique_ptr<fxtest::PostgresServer> server;
  try {
    server = fxtest::PostgresServer::start();
  } catch (const std::runtime_error& error) {
    // Leaves the test as skipped where no server can be started, so `server` is set in everything
    // that follows.
    GTEST_SKIP() << error.what();
  }
  server->use_password_file();  // the service inherits PGPASSFILE
  const std::string address = server->fresh_database();
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  ServeProcess service(
      {"--store", address, "--token-file", (folder.path() / "token").string(), "--rate-limit", "0"},
      demo_environment(folder.path()));
  std::ifstream token_file(folder.path() / "token");
  std::string token;
  std::getline(token_file, token);

  // Waits for the first calendar fetch to be stored, so that the outage hits a service already at
  // work.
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
  // Taken before the outage; the listing at the end reads on from here, which shows that the place
  // in the log was not lost.
  const std::string cursor = health["cursor"];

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

  // Saved over a separate connection once the service is healthy again. Round 5 sets the forecast
  // text to "5.77%", and the pair returned holds the event's key and that text.
  const auto revision = revise_a_forecast(address, 5);
  bool listed = false;
  // Up to 50 tries with 100 ms between them, about 5 s plus the requests. Each try asks from the
  // same old cursor, so a change that is picked up late cannot be missed.
  for (int tries = 0; tries < 50 && !listed; ++tries) {
    const Answer changes = get(service.port(), "/v1/changes?since=" + cursor, bearer(token));
    ASSERT_EQ(changes.status, 200) << changes.body;
    const json listing = json::parse(changes.body);
    // Both key and new text must match, because the listing may hold other changes made since the
    // cursor.
    for (const json& item : listing["changes"])
      listed = listed || (item["key"] == revision.first && item["new"] == revision.second);
    if (!listed)
      std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(listed) << "the change saved after the outage was not listed";
}

}  // namespace
}  // namespace serve_test
