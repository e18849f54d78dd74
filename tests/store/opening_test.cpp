// Opening whatever file lies at the store's path: our store (sound, damaged, newer), another
// program's database, files that are no database at all. Each gets one exact outcome, and a
// file that is not ours is left byte for byte as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "child_process.hpp"
#include "fxstore/event_store.hpp"
#include "fxstore/maintenance.hpp"
#include "month_of_events.hpp"
#include "raw_database.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {
namespace {

namespace fs = std::filesystem;

// What opening a path may lead to. A repair has two outcomes because damage to an index costs no
// event, while damage to a table page costs the rows on it.
enum class Outcome {
  opened,     // opened as it was, every event there
  created,    // a fresh, empty store made in its place
  rebuilt,    // every event copied into a fresh store, the damaged file kept aside
  recovered,  // the readable events copied into a fresh store, the damaged file kept aside
  refused,    // StoreError, the file byte for byte as it was and nothing added beside it
};

// Our store holding the test month, closed (its log folded into the file).
void healthy_store(const fs::path& path) {
  // The store is closed on return, which the callers rely on: they go on to change the file's
  // bytes directly, and pages still waiting in the log would be missed.
  EventStore store(path);
  (void)store.save(saved_month(), month_tagged("kept"), at(14h));
}

// The layout number is kept in SQLite's user_version; 99 makes the file read as one from a later
// program.
void newer_layout(const fs::path& path) {
  healthy_store(path);
  RawDatabase(path).execute("PRAGMA user_version = 99");
}

// One file to open. `what` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. `message` is looked at only for a refusal.
struct FileCase {
  std::string what;
  std::function<void(const fs::path&)> make;
  Outcome outcome;
  // A piece of the refusal's message.
  std::string message = {};
};

// Built on the first call, so the list does not depend on the order in which static objects are
// initialised.
const std::vector<FileCase>& file_cases() {
  static const std::vector<FileCase> cases = {
      {"our_store", healthy_store, Outcome::opened},
      {"our_store_with_a_damaged_index",
       [](const fs::path& path) {
         // The index's root page is looked up in the schema and then overwritten. The table's own
         // pages stay sound, so every event can still be read and the outcome is a full rebuild.
         healthy_store(path);
         scribble_page(path, std::stol(RawDatabase(path).value(
                                 "SELECT rootpage FROM sqlite_schema WHERE name = "
                                 "'events_by_day'")));
       },
       Outcome::rebuilt},
      {"our_store_with_a_damaged_table_page",
       [](const fs::path& path) {
         // Here a leaf of the table itself is overwritten, so the events stored on that page
         // cannot be read back.
         healthy_store(path);
         scribble_page(path, leaf_of(path, "events", 1).page);
       },
       Outcome::recovered},
      {"our_store_of_a_newer_layout", newer_layout, Outcome::refused, "newer version"},
      {"our_store_of_a_newer_layout_with_statements_unknown_here",
       [](const fs::path& path) {
         // The view's text is not valid SQL, so it is put into the schema table by hand, which
         // writable_schema allows. SQLite cannot parse such a schema, yet the refusal must still
         // speak of a newer version and not of damage.
         newer_layout(path);
         RawDatabase(path).execute(
             "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('view', 'later', "
             "'later', 0, 'CREATE VIEW later AS SELECT FROM WHERE future syntax')");
       },
       Outcome::refused, "newer version"},
      {"another_programs_database",
       [](const fs::path& path) {
         RawDatabase(path).execute(
             "CREATE TABLE notes (body TEXT); INSERT INTO notes "
             "VALUES ('buy milk')");
       },
       Outcome::refused, "a database of another program"},
      {"another_programs_database_with_a_table_named_like_ours",
       [](const fs::path& path) {
         // The table has the name of one of ours but other columns: a matching name alone must not
         // make the file ours.
         RawDatabase(path).execute(
             "CREATE TABLE events (id INTEGER PRIMARY KEY, title TEXT); "
             "INSERT INTO events VALUES (1, 'dentist')");
       },
       Outcome::refused, "a database of another program"},
      {"another_programs_database_with_its_own_id",
       [](const fs::path& path) { RawDatabase(path).execute("PRAGMA application_id = 7"); },
       Outcome::refused, "a database of another program"},
      {"zero_bytes", [](const fs::path& path) { write_bytes(path, ""); }, Outcome::created},
      {"a_blank_database",
       [](const fs::path& path) { RawDatabase(path).execute("PRAGMA user_version = 0"); },
       Outcome::created},
      {"one_byte", [](const fs::path& path) { write_bytes(path, "x"); }, Outcome::refused,
       "not a database"},
      {"two_bytes", [](const fs::path& path) { write_bytes(path, "\n\n"); }, Outcome::refused,
       "not a database"},
      {"notes", [](const fs::path& path) { write_bytes(path, "call the bank\nbuy milk\n"); },
       Outcome::refused, "not a database"},
      {"random_bytes",
       [](const fs::path& path) {
         // The seed is fixed and the generator's output is laid down by the standard, so each run
         // tries the same bytes.
         std::mt19937 random(31);
         std::string bytes(8192, '\0');
         for (char& byte : bytes)
           byte = static_cast<char>(random());
         write_bytes(path, bytes);
       },
       Outcome::refused, "not a database"},
      {"the_first_bytes_of_a_database_only",
       [](const fs::path& path) { write_bytes(path, std::string("SQLite format 3\0", 16)); },
       Outcome::refused, "not a database"},
      {"a_folder", [](const fs::path& path) { fs::create_directory(path); }, Outcome::refused,
       "is a folder"},
  };
  return cases;
}

class OpeningTest : public ::testing::TestWithParam<FileCase> {
 protected:
  // Declared before `path`, whose initialiser uses it; members are initialised in the order of
  // their declaration.
  TemporaryFolder folder;
  fs::path path = folder.path() / "events.sqlite";
};

// Returns bare names, sorted because a directory is listed in no particular order. Two snapshots
// can then be compared directly, and front() is the first by name.
std::vector<fs::path> folder_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder))
    entries.push_back(entry.path().filename());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The path is snapshotted first, then opened once. Refusals are checked and left early; every
// other outcome goes through the switch and ends with the same proof that the store works.
TEST_P(OpeningTest, HasItsOneOutcome) {
  const FileCase& file = GetParam();
  file.make(path);
  // The folder case has no bytes to compare, so it gets an empty text here and is skipped in the
  // comparison below.
  const std::string before = fs::is_regular_file(path) ? file_bytes(path) : "";
  const std::vector<fs::path> entries_before = folder_entries(folder.path());

  if (file.outcome == Outcome::refused) {
    try {
      EventStore store(path);
      FAIL() << "opened";
    } catch (const StoreError& error) {
      // The message must give the reason and also name the path, so a user knows which file was
      // meant.
      EXPECT_NE(std::string(error.what()).find(file.message), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
    }
    if (fs::is_regular_file(path)) {
      // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file.
      EXPECT_TRUE(file_bytes(path) == before);
    }
    // Catches a log, journal or copy left beside a file that was refused.
    EXPECT_EQ(folder_entries(folder.path()), entries_before);
    return;
  }

  EventStore store(path);
  // Counted before the save at the end, which would bring back any event that was lost.
  const std::size_t held = store.events(saved_month()).size();
  const std::optional<Repair>& repair = store.repair();
  switch (file.outcome) {
    case Outcome::opened:
    case Outcome::created:
      // Neither opening a sound store nor filling a blank file counts as a repair.
      EXPECT_FALSE(repair);
      EXPECT_EQ(held, file.outcome == Outcome::opened ? events_per_save : 0u);
      break;
    case Outcome::rebuilt:
      ASSERT_TRUE(repair);
      EXPECT_TRUE(repair->every_event_kept);
      ASSERT_TRUE(store.set_aside());
      // The file set aside must hold the damaged bytes exactly as they were, so nothing is lost
      // should the copy fall short.
      EXPECT_TRUE(file_bytes(repair->set_aside->moved_to) == before);
      EXPECT_EQ(held, events_per_save);
      EXPECT_NE(describe(*repair, path).find("every event was copied"), std::string::npos);
      break;
    case Outcome::recovered: {
      ASSERT_TRUE(repair);
      ASSERT_TRUE(store.set_aside());
      EXPECT_FALSE(repair->every_event_kept);
      EXPECT_EQ(store.set_aside(), repair->set_aside);
      EXPECT_TRUE(file_bytes(repair->set_aside->moved_to) == before);
      // The damaged file stays in the store's own folder, where its owner will find it.
      EXPECT_EQ(repair->set_aside->moved_to.parent_path(), path.parent_path());
      // Only the rows of the one damaged page are lost.
      EXPECT_EQ(repair->events_recovered, held);
      // Of 1,000 events more than 900 must survive, but not all of them, since a page of the table
      // is unreadable.
      EXPECT_GT(held, events_per_save * 9 / 10);
      EXPECT_LT(held, events_per_save);
      EXPECT_NE(describe(*repair, path).find(repair->set_aside->moved_to.string()),
                std::string::npos);
      break;
    }
    // Refusals have returned above; the case is here so that the switch names every outcome.
    case Outcome::refused:
      break;
  }
  // Whatever it was, it is now a sound store of ours that keeps a save.
  (void)store.save(saved_month(), month_tagged("after"), at(15h));
  // The save lists the same 1,000 events, so the count is 1,000 whether the store held all of
  // them, some or none: known events are not doubled and lost ones come back.
  EXPECT_EQ(store.events(saved_month()).size(), events_per_save);
  EXPECT_TRUE(check_store(path).problems.empty());
  // A store made from a blank file has to carry the same id as one that was ours from the start.
  EXPECT_EQ(RawDatabase(path).value("PRAGMA application_id"), "1182286963");
}

INSTANTIATE_TEST_SUITE_P(Files, OpeningTest, ::testing::ValuesIn(file_cases()),
                         [](const auto& info) { return info.param.what; });

TEST(OpeningFolderTest, AMissingFolderIsMadeOnlyWhenAsked) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "missing" / "events.sqlite";
  // With folder creation turned off the constructor throws and leaves no folder behind; the
  // default options, used below, make it.
  EXPECT_THROW(EventStore(path, {.create_folder = false}), StoreError);
  EXPECT_FALSE(fs::exists(path.parent_path()));
  EventStore store(path);
  EXPECT_TRUE(fs::exists(path));
}

TEST(OpeningReadOnlyTest, AStoreThatCannotBeWrittenIsReadButNotChanged) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "events.sqlite";
  healthy_store(path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder stays open to everyone, so that the child can reach the file after it has changed
  // its user.
  fs::permissions(folder.path(), fs::perms::all);
  const std::string before = file_bytes(path);
  // Read-only for a user who is not the superuser: the check runs in a child as "nobody".
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit on every path. Returning would run the rest of the tests a
  // second time and delete the folder the parent still needs. Its exit code says what went wrong:
  // 10 for the change of user, 11 for missing events, 12 for a save that was accepted, 13 for any
  // other exception.
  if (child == 0) {
    // File permissions do not hold back the superuser, so the child gives up that right before it
    // opens the store.
    if (::geteuid() == 0 && ::setuid(65534) != 0)
      ::_exit(10);
    try {
      EventStore store(path);
      if (store.events(saved_month()).size() != events_per_save)
        ::_exit(11);
      // Only a StoreError is the expected refusal. Anything else passes on to the outer handler
      // and ends as 13.
      try {
        (void)store.save(saved_month(), month_tagged("not kept"), at(15h));
        ::_exit(12);
      } catch (const StoreError&) {
      }
    } catch (...) {
      ::_exit(13);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(file_bytes(path) == before);
}

TEST(CheckAndRepairTest, FindAndMendDamageOnRequest) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "events.sqlite";
  healthy_store(path);
  EXPECT_TRUE(check_store(path).problems.empty());
  // A sound store gives an empty result: there was nothing to repair.
  EXPECT_FALSE(repair_store(path));

  scribble_page(path, leaf_of(path, "events", 1).page);
  const std::string damaged = file_bytes(path);
  EXPECT_FALSE(check_store(path).problems.empty());
  EXPECT_TRUE(file_bytes(path) == damaged);  // checking writes nothing
  const std::optional<Repair> repair = repair_store(path);
  ASSERT_TRUE(repair);
  ASSERT_TRUE(repair->set_aside);
  EXPECT_TRUE(check_store(path).problems.empty());

  // Checking a path where no file lies is an error and not a clean result.
  EXPECT_THROW((void)check_store(folder.path() / "none.sqlite"), StoreError);
  write_bytes(folder.path() / "notes.txt", "buy milk");
  // Repair refuses a file that is not ours, just as opening does, and leaves its text alone.
  EXPECT_THROW((void)repair_store(folder.path() / "notes.txt"), StoreError);
  EXPECT_EQ(file_bytes(folder.path() / "notes.txt"), "buy milk");
}

TEST(CheckAndRepairTest, IndexEntriesThatDisagreeWithTheirRowsAreRebuiltInPlace) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "events.sqlite";
  healthy_store(path);
  // One day in the first leaf of the index by day now reads differently from its row's.
  std::string bytes = file_bytes(path);
  // Pages are numbered from 1 and are 4,096 bytes long, so page 3 covers the bytes 8192 to 12287.
  // The search starts at the page's first byte, and the assertion makes sure the match lies within
  // that page; it also catches a search that found nothing.
  const auto page = static_cast<std::size_t>(leaf_of(path, "events_by_day", 0).page);
  const std::size_t at = bytes.find("2026-03-", (page - 1) * 4096);
  ASSERT_LT(at, page * 4096);
  // Turns "2026-03-" into "2027-03-". The length stays the same, so the page is still well formed
  // and only its content disagrees with the table.
  bytes[at + 3] = '7';
  write_bytes(path, bytes);
  ASSERT_FALSE(check_store(path).problems.empty());

  const std::optional<Repair> repair = repair_store(path);
  ASSERT_TRUE(repair);
  // The table is sound, so its indexes can be made anew from the rows in the same file, and
  // nothing is set aside.
  EXPECT_TRUE(repair->rebuilt_in_place);
  EXPECT_FALSE(repair->set_aside);
  EXPECT_NE(describe(*repair, path).find("its indexes were rebuilt and every event was kept"),
            std::string::npos);
  EXPECT_TRUE(check_store(path).problems.empty());
  EXPECT_EQ(EventStore(path).events(saved_month()).size(), events_per_save);
  EXPECT_EQ(folder_entries(folder.path()).front(), "events.sqlite");
}

TEST(StoreInfoTest, SaysWhatTheStoreHolds) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "events.sqlite";
  EventStore store(path);
  StoreInfo empty = store.info();
  EXPECT_EQ(empty.path, path);
  EXPECT_EQ(empty.layout, EventStore::schema_version());
  EXPECT_EQ(empty.events, 0u);
  // An empty store has no oldest day and no last save, and says so with empty optionals.
  EXPECT_FALSE(empty.oldest);
  EXPECT_FALSE(empty.last_save);

  (void)store.save(saved_month(), month_tagged("kept"), at(14h));
  const StoreInfo info = store.info();
  EXPECT_EQ(info.events, events_per_save);
  // The events are spread over the days by index modulo 31, so both the first and the last day of
  // March are present.
  EXPECT_EQ(info.oldest, saved_month().first);
  EXPECT_EQ(info.newest, saved_month().last);
  // The time is the one handed to save, not the clock's.
  EXPECT_EQ(info.last_save, at(14h));
  EXPECT_GT(info.size_bytes, 0u);
}

// The build passes in the path of the writer program as a macro.
std::string writer_path() {
  return FXSTORE_WRITER;
}

// Under the sanitizers every process starts and saves several times slower, so fewer of them
// make the same crowd at the store's door within the busy time-out.
#if defined(__SANITIZE_ADDRESS__)
constexpr int first_openers = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, while GCC defines the macro tested above.
// The two conditions are nested because a compiler without __has_feature could not parse a call of
// it, even after a `defined` in the same line.
constexpr int first_openers = 100;
#else
constexpr int first_openers = 400;
#endif
#else
constexpr int first_openers = 400;
#endif

TEST(FirstOpensTest, ManyProcessesCreatingOneStoreAtOnceKeepEverySave) {
  TemporaryFolder folder;
  const fs::path path = folder.path() / "events.sqlite";
  constexpr int processes = first_openers;
  // Held by pointer because a ChildProcess can be neither copied nor moved.
  std::vector<std::unique_ptr<ChildProcess>> writers;
  writers.reserve(processes);
  // All writers are started before the first is waited for, so that they meet while the store is
  // still being created. Each gets a tag of its own.
  for (int number = 0; number < processes; ++number) {
    writers.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
        writer_path(), path.string(), "writer" + std::to_string(number), "1", "single"}));
  }
  int failed = 0;
  // Every child is waited for even after one has failed. One ended by a signal gives -1 and counts
  // as failed too.
  for (auto& writer : writers)
    failed += writer->wait() != 0 ? 1 : 0;
  EXPECT_EQ(failed, 0);
  // One event is expected from each process, so a lower count means that a save was reported as
  // done and then lost.
  EXPECT_EQ(RawDatabase(path).value("SELECT count(*) FROM events"), std::to_string(processes));
  EXPECT_EQ(folder_entries(folder.path()).front(), "events.sqlite");
}

}  // namespace
}  // namespace fxstore::testing
