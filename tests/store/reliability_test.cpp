// The store's file under trouble: an older layout, a killed writer, a damaged file, two writers.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iterator>
#include <random>
#include <set>
#include <thread>

#include "child_process.hpp"
#include "fxstore/event_store.hpp"
#include "month_of_events.hpp"
#include "raw_database.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {
namespace {

using fxcore::EventSource;

// The first layout, as the first release of the store wrote it.
constexpr const char* version_1_layout = R"sql(
CREATE TABLE events (
  id INTEGER PRIMARY KEY, event_key TEXT NOT NULL UNIQUE, source TEXT NOT NULL,
  page_id TEXT NOT NULL, day TEXT, minute INTEGER, time_text TEXT NOT NULL,
  currency TEXT NOT NULL, country_code TEXT NOT NULL, name TEXT NOT NULL, impact TEXT NOT NULL,
  actual TEXT NOT NULL, actual_value REAL, actual_unit TEXT NOT NULL, actual_mark TEXT NOT NULL,
  forecast TEXT NOT NULL, forecast_value REAL, forecast_unit TEXT NOT NULL,
  forecast_mark TEXT NOT NULL, previous TEXT NOT NULL, previous_value REAL,
  previous_unit TEXT NOT NULL, previous_mark TEXT NOT NULL, previous_revised_from TEXT NOT NULL,
  detail_url TEXT NOT NULL, first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL);
CREATE INDEX events_by_day ON events (source, day);
CREATE TABLE revisions (
  id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL REFERENCES events (id),
  field TEXT NOT NULL, old_value TEXT NOT NULL, new_value TEXT NOT NULL,
  changed_at INTEGER NOT NULL);
CREATE INDEX revisions_by_event ON revisions (event_id);
INSERT INTO events VALUES (1, 'forex_factory|id:7', 'forex_factory', '7', '2026-03-10', 510,
  '8:30am', 'USD', 'US', 'CPI m/m', 'high', '0.5%', 0.5, '%', 'none', '0.3%', 0.3, '%', 'none',
  '0.1%', 0.1, '%', 'none', '', '', 1773216000, 1773223200);
INSERT INTO events VALUES (2, 'forex_factory|id:8', 'forex_factory', '8', '2026-03-12', 510,
  '8:30am', 'USD', 'US', 'PPI m/m', 'medium', '', NULL, '', 'none', '0.2%', 0.2, '%', 'none',
  '0.1%', 0.1, '%', 'none', '', '', 1773216000, 1773223200);
INSERT INTO revisions VALUES (1, 1, 'forecast', '0.2%', '0.3%', 1773219600);
PRAGMA user_version = 1;
)sql";

class ReliabilityTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  std::filesystem::path path = folder.path() / "events.sqlite";
};

TEST_F(ReliabilityTest, AVersion1FileIsUpgradedWithEverythingItHeld) {
  RawDatabase(path).execute(version_1_layout);

  EventStore store(path);
  EXPECT_FALSE(store.set_aside());
  EXPECT_EQ(RawDatabase(path).value("PRAGMA user_version"),
            std::to_string(EventStore::schema_version()));
  EXPECT_EQ(RawDatabase(path).value("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(RawDatabase(path).value("PRAGMA application_id"), "1182286963");
  const auto cpi = store.history(EventSource::forex_factory, "USD", "CPI m/m");
  ASSERT_EQ(cpi.size(), 1u);
  EXPECT_EQ(cpi[0].event.actual.text, "0.5%");
  EXPECT_EQ(cpi[0].event.actual.value, 0.5);
  EXPECT_EQ(cpi[0].event.time_of_day, std::chrono::minutes(510));
  EXPECT_EQ(
      cpi[0].revisions,
      (std::vector<Revision>{{"forecast", "0.2%", "0.3%", std::chrono::sys_seconds{1773219600s}}}));

  // The old events count as listed by an earlier look at their days: the PPI is now gone.
  fxcore::CalendarEvent same = cpi[0].event;
  const SaveResult saved = store.save(saved_month(), std::vector{same}, at(14h));
  EXPECT_FALSE(saved.first_look);
  ASSERT_EQ(saved.changes.size(), 1u);
  EXPECT_EQ(saved.changes[0].kind, ChangeKind::event_gone);
  EXPECT_EQ(saved.changes[0].name, "PPI m/m");
}

std::string writer_path() {
  return FXSTORE_WRITER;
}

// What every reader must find: an intact file holding one whole save of the month, and as many
// revision rows as whole saves made.
void expect_whole_saves(const std::filesystem::path& path) {
  {
    RawDatabase raw(path);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(std::stoul(raw.value("SELECT COUNT(*) FROM revisions")) % events_per_save, 0u);
  }
  EventStore store(path);
  EXPECT_FALSE(store.set_aside());
  const std::vector<StoredEvent> events = store.events(saved_month());
  if (events.empty())
    return;  // killed before the first save was committed
  ASSERT_EQ(events.size(), events_per_save);
  std::set<std::string> tags;
  for (const StoredEvent& stored : events)
    tags.insert(stored.event.forecast.text);
  EXPECT_EQ(tags.size(), 1u) << *tags.begin() << " and " << *tags.rbegin();
}

TEST_F(ReliabilityTest, AWriterKilledMidSaveLeavesTheWholeSaveOrNone) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      ChildProcess writer({writer_path(), path.string(), "round" + std::to_string(round), "0"});
      ASSERT_TRUE(writer.read_line());  // it is saving now, one month after another
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      writer.kill();
    }
    expect_whole_saves(path);
  }
}

TEST_F(ReliabilityTest, TwoProcessesMeetingADamagedStoreRepairItOnceAndBothGoOn) {
  {
    EventStore store(path);
    (void)store.save(saved_month(), month_tagged("before"), at(14h));
  }
  scribble_page(path, leaf_of(path, "events", -1).page);
  const std::string damage = file_bytes(path);
  ChildProcess first({writer_path(), path.string(), "first", "3"});
  ChildProcess second({writer_path(), path.string(), "second", "3"});
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);

  expect_whole_saves(path);
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      kept.push_back(file_bytes(entry.path()));
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.front() == damage);
}

TEST_F(ReliabilityTest, TwoWritersOnOneStoreKeepEverySave) {
  constexpr int saves_each = 12;
  ChildProcess first({writer_path(), path.string(), "first", std::to_string(saves_each)});
  ChildProcess second({writer_path(), path.string(), "second", std::to_string(saves_each)});
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);

  expect_whole_saves(path);
  // Every save after the very first changed all forecasts: none was lost.
  EXPECT_EQ(RawDatabase(path).value("SELECT COUNT(*) FROM revisions"),
            std::to_string((2 * saves_each - 1) * events_per_save));
}

// The forecasts a store holds for the test month: one tag when one whole save is there.
std::set<std::string> tags_in(EventStore& store) {
  std::set<std::string> tags;
  for (const StoredEvent& stored : store.events(saved_month()))
    tags.insert(stored.event.forecast.text);
  return tags;
}

TEST_F(ReliabilityTest, AnOpenConnectionSeesAndKeepsSavesAfterTheStoreIsOpenedBesideIt) {
  EventStore held(path);
  (void)held.save(saved_month(), month_tagged("first"), at(14h));
  // The store opened again in this process, as a refresh or a second view does, and closed.
  { const EventStore again(path); }
  // Another process saves and ends: it must not take the store for one nobody else has open
  // (which removes the write-ahead log from under the connection still open here).
  ChildProcess writer({writer_path(), path.string(), "other", "1"});
  ASSERT_EQ(writer.wait(), 0);

  EXPECT_EQ(tags_in(held), std::set<std::string>{"other-1"});
  (void)held.save(saved_month(), month_tagged("last"), at(15h));
  EventStore reopened(path);
  EXPECT_EQ(tags_in(reopened), std::set<std::string>{"last"});
}

}  // namespace
}  // namespace fxstore::testing
