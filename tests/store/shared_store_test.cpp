// One store shared by several programs: writers in other processes, a writer killed mid-save,
// programs creating the tables at once, a database that goes away and comes back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "backends.hpp"
#include "child_process.hpp"
#include "fxstore/event_store.hpp"
#include "fxstore/maintenance.hpp"
#include "month_of_events.hpp"

namespace fxstore::testing {
namespace {

std::string writer_path() {
  return FXSTORE_WRITER;
}

constexpr std::chrono::sys_seconds the_beginning{};

// What a reader must find after writers stopped anyhow: no half month, and as many change rows
// as whole saves made.
void expect_whole_saves(const std::string& address) {
  EventStore store(address);
  EXPECT_EQ(store.changes_since(the_beginning).size() % events_per_save, 0u);
  const std::vector<StoredEvent> events = store.events(saved_month());
  if (events.empty())
    return;  // killed before the first save was committed
  ASSERT_EQ(events.size(), events_per_save);
  std::set<std::string> tags;
  for (const StoredEvent& stored : events)
    tags.insert(stored.event.forecast.text);
  EXPECT_EQ(tags.size(), 1u) << *tags.begin() << " and " << *tags.rbegin();
}

using SharedStoreTest = BackendTest;

TEST_P(SharedStoreTest, TwoProcessesSavingOnePeriodAtOnceRecordEachChangeOnce) {
  (void)store->save(saved_month(), month_tagged("before"), at(9h));
  constexpr int rounds = 3;
  for (int round = 1; round <= rounds; ++round) {
    // Both save the same reading: whoever commits second finds nothing changed.
    const std::string name = "round" + std::to_string(round);
    ChildProcess first({writer_path(), address, name, "1"});
    ChildProcess second({writer_path(), address, name, "1"});
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
  }
  EXPECT_EQ(store->changes_since(the_beginning).size(), rounds * events_per_save);
  const std::vector<StoredEvent> events = store->events(saved_month());
  ASSERT_EQ(events.size(), events_per_save);
  for (const StoredEvent& stored : events) {
    ASSERT_EQ(stored.revisions.size(), static_cast<std::size_t>(rounds));
    EXPECT_EQ(stored.revisions.back().new_text, "round3-1");
  }
}

TEST_P(SharedStoreTest, InfoSaysWhatTheStoreHolds) {
  EXPECT_EQ(store->info().events, 0u);
  EXPECT_FALSE(store->info().last_save);
  (void)store->save(saved_month(), month_tagged("one"), at(9h));
  const StoreInfo info = store->info();
  EXPECT_EQ(info.events, events_per_save);
  EXPECT_EQ(info.oldest, saved_month().first);
  EXPECT_EQ(info.newest, saved_month().last);
  EXPECT_EQ(info.last_save, at(9h));
  EXPECT_GT(info.size_bytes, 0u);
  EXPECT_GT(info.layout, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedStoreTest, ::testing::ValuesIn(all_backends),
                         BackendName());

// The file's own kill tests live with its reliability tests; these are the database's.
using DatabaseTest = BackendTest;

TEST_P(DatabaseTest, AWriterKilledMidSaveLeavesTheWholeSaveOrNone) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      ChildProcess writer({writer_path(), address, "round" + std::to_string(round), "0"});
      ASSERT_TRUE(writer.read_line());  // it is saving now, one month after another
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
      writer.kill();
    }
    expect_whole_saves(address);
  }
}

TEST_P(DatabaseTest, ProgramsOpeningANewDatabaseAtOnceCreateItsTablesOnce) {
  const std::string fresh = place->fresh_address();
  constexpr int programs = 8;
  std::vector<std::string> failures(programs);
  std::vector<std::thread> threads;
  threads.reserve(programs);
  for (int index = 0; index < programs; ++index) {
    threads.emplace_back([&, index] {
      try {
        EventStore opened(fresh);
        fxcore::CalendarEvent own = event(std::to_string(index), 10, "Own");
        (void)opened.import_releases(std::vector{own}, at(9h));
      } catch (const std::exception& error) {
        failures[static_cast<std::size_t>(index)] = error.what();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (const std::string& failure : failures)
    EXPECT_EQ(failure, "");
  EXPECT_EQ(EventStore(fresh).info().events, static_cast<std::size_t>(programs));
}

TEST_P(DatabaseTest, ANewerLayoutOrAnotherProgramsSchemaIsLeftAsItIs) {
  fxtest::PostgresServer& server = *place->server();
  const std::string database = address.substr(address.rfind('/') + 1);
  (void)store->save(saved_month(), month_tagged("kept"), at(9h));
  store.reset();
  server.execute(database, "UPDATE fxdesk.layout SET version = 99");
  try {
    EventStore newer(address);
    ADD_FAILURE() << "a newer layout was opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("newer version"), std::string::npos) << error.what();
  }
  // Untouched: the version is still the newer one, the rows are all there.
  server.execute(database,
                 "DO $$ BEGIN IF (SELECT version FROM fxdesk.layout) <> 99 OR "
                 "(SELECT count(*) FROM fxdesk.events) <> 1000 THEN RAISE 'changed'; END IF; "
                 "END $$");

  const std::string other = place->fresh_address();
  const std::string other_database = other.substr(other.rfind('/') + 1);
  server.execute(other_database, "CREATE SCHEMA fxdesk; CREATE TABLE fxdesk.events (x integer)");
  EXPECT_THROW(EventStore{other}, StoreError);
  // Still the other program's table, with its one column.
  server.execute(other_database, "INSERT INTO fxdesk.events (x) VALUES (1)");
}

TEST_P(DatabaseTest, ACheckOnRequestReadsTheLayoutAndWritesNothing) {
  const CheckResult ours = check_store(address);
  EXPECT_EQ(ours.layout, store->info().layout);
  EXPECT_TRUE(ours.problems.empty());
  EXPECT_FALSE(repair_store(address));

  const std::string empty = place->fresh_address();
  EXPECT_THROW((void)check_store(empty), StoreError);
  // Still empty: the check made no tables.
  place->server()->execute(empty.substr(empty.rfind('/') + 1),
                           "DO $$ BEGIN IF to_regnamespace('fxdesk') IS NOT NULL THEN "
                           "RAISE 'changed'; END IF; END $$");
}

// Points this process's libpq at another password file for a while.
class PasswordFileFor {
 public:
  explicit PasswordFileFor(const fxtest::PostgresServer& server)
      : before_(std::getenv("PGPASSFILE") != nullptr ? std::getenv("PGPASSFILE") : "") {
    server.use_password_file();
  }
  ~PasswordFileFor() { ::setenv("PGPASSFILE", before_.c_str(), 1); }
  PasswordFileFor(const PasswordFileFor&) = delete;
  PasswordFileFor& operator=(const PasswordFileFor&) = delete;

 private:
  std::string before_;
};

TEST_P(DatabaseTest, AServerThatGoesAwaySaysSoAndTheStoreGoesOnWhenItIsBack) {
  // A server of its own: stopping the shared one would fail the other tests.
  std::unique_ptr<fxtest::PostgresServer> own = fxtest::PostgresServer::start();
  const PasswordFileFor password(*own);
  EventStore shared(own->fresh_database());
  fxcore::CalendarEvents month = month_tagged("before");
  (void)shared.save(saved_month(), month, at(9h));
  month[0].actual.text = "1.0%";
  (void)shared.save(saved_month(), month, at(10h));

  own->pause();
  month[1].actual.text = "2.0%";
  try {
    (void)shared.save(saved_month(), month, at(11h));
    ADD_FAILURE() << "saved on a stopped server";
  } catch (const StoreError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("cannot be reached"), std::string::npos) << message;
    EXPECT_NE(message.find("postgresql://fxdesk@127.0.0.1:"), std::string::npos) << message;
  }
  EXPECT_THROW((void)shared.changes_since(the_beginning), StoreError);

  own->resume();
  const SaveResult again = shared.save(saved_month(), month, at(12h));
  ASSERT_EQ(again.changes.size(), 1u);
  EXPECT_EQ(again.changes[0].new_text, "2.0%");
  const Changes all = shared.changes_since(the_beginning);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].new_text, "1.0%");
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::Values(Backend::postgresql),
                         BackendName());

}  // namespace
}  // namespace fxstore::testing
