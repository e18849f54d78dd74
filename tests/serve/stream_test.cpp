// The live stream against the real service: a change the store sees reaches a client within a
// second, a client that reconnects with Last-Event-ID misses nothing and gets nothing twice, and
// SIGTERM ends the streams and the service cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "change_feed.hpp"
#include "serve_fixture.hpp"
#include "store_edits.hpp"

namespace serve_test {
namespace {

using nlohmann::json;
using namespace std::chrono;
using namespace std::chrono_literals;

// The event's type is checked first, so only the data of a "revised" event is parsed and searched
// for a key and a new value.
bool is_revision(const StreamEvent& event, const std::pair<std::string, std::string>& change) {
  if (event.event != "revised")
    return false;
  const json data = json::parse(event.data);
  return data["key"] == change.first && data["new"] == change.second;
}

// Throwing, instead of returning an empty cursor, makes a malformed event id fail the test that
// met it.
fxserve::Cursor cursor_of(const std::string& id) {
  const auto cursor = fxserve::parse_cursor(id);
  if (!cursor)
    throw std::runtime_error("not a cursor: " + id);
  return *cursor;
}

class StreamTest : public ServeSuite {
 protected:
  // The tests edit this file directly, behind the service's back, so what reaches a client has
  // gone through the service's own watch on the store.
  static std::string store_file() { return (root() / "store.sqlite").string(); }
};

TEST_F(StreamTest, AChangeArrivesWithinASecond) {
  // Opened before the edit, so the change has to arrive live and not as part of a catching up.
  StreamReader stream(port(), "/v1/stream", bearer(token()));
  ASSERT_EQ(stream.opening().status, 200);
  EXPECT_EQ(stream.opening().headers.at("content-type"), "text/event-stream");

  const auto change = revise_a_forecast(store_file(), 1);
  // Taken once the edit has returned, so the time it took to write is not counted against the
  // service.
  const auto saved = steady_clock::now();
  // Other events may come first and are passed over. The wait of 2s is longer than the second
  // allowed, so a change that is a little late fails on the time measured and not as one that
  // never came.
  while (true) {
    const auto event = stream.next(2s);
    ASSERT_TRUE(event) << "the change did not come";
    if (is_revision(*event, change)) {
      EXPECT_LT(steady_clock::now() - saved, 1s);
      const json data = json::parse(event->data);
      EXPECT_EQ(data["field"], "forecast");
      EXPECT_EQ(data["id"], event->id);
      break;
    }
  }
}

TEST_F(StreamTest, ReconnectingWithLastEventIdMissesNothingAndRepeatsNothing) {
  std::string last_id;
  {
    // The inner scope is what drops the connection: the reader is destroyed at its end, before the
    // next two edits are made.
    StreamReader stream(port(), "/v1/stream", bearer(token()));
    const auto first = revise_a_forecast(store_file(), 2);
    // Only the id of the first revision is kept as the place to go on from; events that come
    // before it are skipped.
    while (last_id.empty()) {
      const auto event = stream.next(3s);
      ASSERT_TRUE(event);
      if (is_revision(*event, first))
        last_id = event->id;
    }
  }  // the connection drops

  // Both edits are saved while this client has no stream open, so it can learn of them only by
  // catching up from `last_id`.
  const auto second = revise_a_forecast(store_file(), 3);
  const auto third = revise_a_forecast(store_file(), 4);
  std::this_thread::sleep_for(600ms);  // the service has seen both before the client is back

  auto headers = bearer(token());
  headers["Last-Event-ID"] = last_id;
  StreamReader stream(port(), "/v1/stream", headers);
  std::vector<StreamEvent> events;
  // Reads until nothing has come for 1500 ms instead of stopping at the third revision, so that a
  // repeat sent late would still be collected.
  while (const auto event = stream.next(1500ms))
    events.push_back(*event);

  int seen_second = 0;
  int seen_third = 0;
  // Starting from `last_id` makes the first comparison count too: if the service sent the last
  // event the client had seen once more, its cursor would equal `previous` and fail. Strictly
  // rising cursors rule out both repeats and disorder.
  fxserve::Cursor previous = cursor_of(last_id);
  for (const StreamEvent& event : events) {
    const fxserve::Cursor cursor = cursor_of(event.id);
    EXPECT_GT(cursor, previous) << event.id << " after " << fxserve::to_string(previous);
    previous = cursor;
    seen_second += is_revision(event, second) ? 1 : 0;
    seen_third += is_revision(event, third) ? 1 : 0;
    // The counter for the second revision was updated above for this and all earlier events, so it
    // must already be 1 when the third one turns up.
    if (is_revision(event, third)) {
      EXPECT_EQ(seen_second, 1) << "in order";
    }
  }
  EXPECT_EQ(seen_second, 1);
  EXPECT_EQ(seen_third, 1);

  // The same catching up without a stream.
  const json changes = get_json("/v1/changes?since=" + last_id);
  // Counts matches of either revision, so exactly 2 is wanted: a missing one would give 1 and a
  // repeated one 3.
  int listed = 0;
  for (const json& item : changes["changes"])
    listed += (item["key"] == second.first && item["new"] == second.second) ||
                      (item["key"] == third.first && item["new"] == third.second)
                  ? 1
                  : 0;
  EXPECT_EQ(listed, 2);

  // A malformed id is answered with 400, so a client is told of it instead of being given a stream
  // that starts at some other place.
  auto bad = bearer(token());
  bad["Last-Event-ID"] = "not-a-cursor";
  EXPECT_EQ(get(port(), "/v1/stream", bad).status, 400);
}

// This test starts a service of its own, because it ends the process and could not do that to the
// one the suite's other tests talk to.
TEST(StreamEnd, SigtermEndsStreamsAndTheServiceCleanly) {
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  ServeProcess service({"--store", (folder.path() / "store.sqlite").string(), "--token-file",
                        (folder.path() / "token").string()},
                       demo_environment(folder.path()));
  std::ifstream token_file(folder.path() / "token");
  std::string token;
  std::getline(token_file, token);
  // The readers are kept in the vector so their connections are still open when the service is
  // told to stop.
  std::vector<std::unique_ptr<StreamReader>> streams;
  streams.reserve(3);
  for (int i = 0; i < 3; ++i)
    streams.push_back(std::make_unique<StreamReader>(service.port(), "/v1/stream", bearer(token)));

  // This is a raw wait status. WIFEXITED comes first because the exit code means something only if
  // the process ended by itself and was not killed by a signal.
  const int status = service.terminate(20s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(service.output().find("fxdesk-serve: stopped"), std::string::npos);
  // The process is already gone by now, so each client should see the end of its stream at once.
  for (const auto& stream : streams)
    EXPECT_TRUE(stream->ends_within(1s));
}

}  // namespace
}  // namespace serve_test
