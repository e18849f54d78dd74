// Where fxdesk keeps the files that go with an event store: beside a SQLite file, in the data
// folder under the database's name for a database, never with an address in the name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "fxproduct/alert_setup.hpp"
#include "fxproduct/backfill.hpp"
#include "fxproduct/locations.hpp"
#include "fxstore/event_store.hpp"

namespace {

// XDG_DATA_HOME set for a while, as it was afterwards.
class DataHome {
 public:
  // Takes over a variable that belongs to the whole process, so the paths expected under /data do
  // not depend on the machine running the test.
  explicit DataHome(const char* value) {
    // The old text is copied before setenv runs, since a change to the environment can invalidate
    // the pointer getenv returned.
    if (const char* before = std::getenv("XDG_DATA_HOME"))
      before_ = before;
    ::setenv("XDG_DATA_HOME", value, 1);
  }
  ~DataHome() {
    if (before_)
      ::setenv("XDG_DATA_HOME", before_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  // A copy would restore the variable a second time, at the end of its own life.
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

 private:
  // Empty means the variable was not set at all; the destructor then removes it instead of leaving
  // an empty value behind.
  std::optional<std::string> before_;
};

TEST(Locations, FilesKeptAboutAStoreGoBesideItsFileOrIntoTheDataFolder) {
  const DataHome data_home("/data");
  struct Case {
    std::string store;
    std::string journal;
    std::string backfill;
  };
  // A plain path and the same path behind "sqlite:" must lead to the same files. The journal swaps
  // "events" for "alerts" in the name; the backfill path adds its suffix to the whole name.
  const Case files[] = {
      {"/srv/fx/events.sqlite", "/srv/fx/alerts.sqlite", "/srv/fx/events.sqlite.backfill"},
      {"sqlite:/srv/fx/events.sqlite", "/srv/fx/alerts.sqlite", "/srv/fx/events.sqlite.backfill"},
      {"/data/fxdesk/demo-events.sqlite", "/data/fxdesk/demo-alerts.sqlite",
       "/data/fxdesk/demo-events.sqlite.backfill"},
  };
  for (const Case& c : files) {
    EXPECT_EQ(fxproduct::alert_journal_file(c.store).string(), c.journal) << c.store;
    EXPECT_EQ(fxproduct::backfill_journal_path(c.store).string(), c.backfill) << c.store;
  }

  const std::string desk = "postgresql://ann@db.desk.example/fxdesk";
  const std::string named = fxproduct::local_store_path(desk).string();
  // Searching backwards from position 0 can match only at the start, so this is a prefix check;
  // the rest of the name is left open.
  EXPECT_EQ(named.rfind("/data/fxdesk/postgresql-", 0), 0u) << named;
  EXPECT_EQ(named.find("desk.example"), std::string::npos) << "no address in a file name";
  // Connection options do not count towards the name, so changing sslmode keeps the same files,
  // while another database on the same server gets a different name.
  EXPECT_EQ(fxproduct::local_store_path(desk + "?sslmode=require"), named) << "the same database";
  EXPECT_NE(fxproduct::local_store_path("postgresql://ann@db.desk.example/other").string(), named);
  EXPECT_EQ(fxproduct::alert_journal_file(desk).string(), named + "-alerts.sqlite");
  EXPECT_EQ(fxproduct::backfill_journal_path(desk).string(), named + ".backfill");
  EXPECT_THROW((void)fxproduct::local_store_path("postgresql://ann:secret@db/fxdesk"),
               fxstore::StoreError);
}

}  // namespace
