// `fxdesk store check|repair|info`, and what the other commands say of a store that is damaged
// or not a store at all: through the real program.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fxdesk_run.hpp"
#include "fxstore/event_store.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes can be changed and written back, or compared, exactly. A path
// that cannot be opened gives an empty string and no error.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store holding one saved month of ten events, closed.
void make_store(const fs::path& path) {
  using namespace std::chrono;
  // The store is a local object and closes when the function returns. The tests rely on that,
  // since they then open the file from another process or overwrite it.
  fxstore::EventStore store(path);
  fxcore::CalendarEvents events(10);
  // Index 0 becomes id "1" on 1 March and index 9 becomes id "10" on 10 March. These dates are the
  // oldest and newest that `store info` has to report, though the saved period runs to 31 March.
  for (std::size_t index = 0; index < events.size(); ++index) {
    events[index].id = std::to_string(index + 1);
    events[index].date = 2026y / March / day{static_cast<unsigned>(index + 1)};
    events[index].currency = "USD";
    events[index].name = "CPI m/m";
  }
  (void)store.save({fxcore::EventSource::forex_factory, 2026y / March / 1, 2026y / March / 31},
                   events, sys_seconds{sys_days{2026y / March / 11}} + 14h);
}

TEST(StoreCommand, InfoCheckAndRepairOfASoundStore) {
  const TempFolder folder;
  const fs::path store = folder.path / "events.sqlite";
  make_store(store);

  const auto info = run_fxdesk({"--db", store.string(), "--format", "json", "store", "info"});
  ASSERT_TRUE(info.exited_with(0)) << info.describe();
  const auto facts = parsed_json(info.out);
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(facts[0]["path"], store.string());
  // Compared with the library's own number, so a new layout needs no change here.
  EXPECT_EQ(facts[0]["layout"], fxstore::EventStore::schema_version());
  EXPECT_EQ(facts[0]["events"], 10);
  EXPECT_EQ(facts[0]["oldest"], "2026-03-01");
  EXPECT_EQ(facts[0]["newest"], "2026-03-10");
  // The save time handed over by make_store, 11 March plus 14 hours, written in UTC.
  EXPECT_EQ(facts[0]["last_save"], "2026-03-11T14:00:00Z");

  // Repairing a sound store is no error and gives the same answer as checking it.
  for (const char* command : {"check", "repair"}) {
    const auto result = run_fxdesk({"--db", store.string(), "--format", "json", "store", command});
    ASSERT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_EQ(parsed_json(result.out)[0]["result"], "sound");
  }
}

TEST(StoreCommand, ADamagedStoreIsFoundAndRepairedAndTheRepairIsSaid) {
  const TempFolder folder;
  const fs::path store = folder.path / "events.sqlite";
  make_store(store);
  {
    // Scribble over every page after the schema's: nothing of the rows is readable.
    std::string bytes = bytes_of(store);
    // The first 4096 bytes stay as they are, so the file still begins as an SQLite database; the
    // file in the next test does not and is refused instead of repaired. The length does not
    // change either.
    for (std::size_t at = 4096; at < bytes.size(); ++at)
      bytes[at] = '\xA5';
    // The stream closes at the end of the statement, so the damage is on disk before the program
    // opens the store.
    std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The check reports the damage and leaves it there: the history command below still finds the
  // store damaged.
  const auto check = run_fxdesk({"--db", store.string(), "store", "check"});
  EXPECT_TRUE(check.exited_with(1)) << check.describe();
  ASSERT_EQ(lines_of(check.err).size(), 1u) << check.err;
  EXPECT_NE(check.err.find("failed the full check"), std::string::npos) << check.err;

  // The next command that opens the store repairs it and says so on standard error.
  const auto history =
      run_fxdesk({"--db", store.string(), "history", "CPI m/m", "--currency", "USD"});
  // A repair on the way is not a failure of the command, so it exits with 0 and the notice goes to
  // standard error.
  EXPECT_TRUE(history.exited_with(0)) << history.describe();
  EXPECT_NE(history.err.find("fxdesk: the event store " + store.string() + " was damaged"),
            std::string::npos)
      << history.err;
  // The name is matched up to `.unreadable-` only, and what follows it is left open.
  EXPECT_NE(history.err.find("the damaged file was kept as " + store.string() + ".unreadable-"),
            std::string::npos)
      << history.err;
  // The path now holds a store that passes the full check, which shows that the repair was written
  // to disk and did not last for one run only.
  const auto again = run_fxdesk({"--db", store.string(), "store", "check"});
  EXPECT_TRUE(again.exited_with(0)) << again.describe();
}

TEST(StoreCommand, AFileThatIsNotAStoreIsRefusedUntouched) {
  const TempFolder folder;
  const fs::path notes = folder.path / "notes.txt";
  std::ofstream(notes) << "call the bank\n";
  // One command that reads the store, one that describes it and one that would change it; the same
  // file is used for the three in turn.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"history", "CPI m/m", "--currency", "USD"},
        std::vector<std::string>{"store", "info"}, std::vector<std::string>{"store", "repair"}}) {
    std::vector<std::string> arguments{"--db", notes.string()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const auto result = run_fxdesk(arguments);
    // history takes --db as where to read: a file that is no store is a usage error.
    if (command.front() == "history") {
      EXPECT_TRUE(result.exited_with(2)) << result.describe();
      EXPECT_EQ(result.out, "");
    }
    // For the two store commands the exact code is left open; it just must not be 0.
    EXPECT_FALSE(result.exited_with(0)) << result.describe();
    EXPECT_NE(result.err.find(notes.string() + " is not an event store"), std::string::npos)
        << result.err;
    // Checked after each command, so a failure points to the one that touched the file. An empty
    // result would mean that the file is gone or emptied.
    EXPECT_EQ(bytes_of(notes), "call the bank\n");
  }
  // The text file has to be the one entry in the folder: no kept copy, journal or new store beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);

  // Even the parent folders are missing here, and the last check makes sure that reading does not
  // create them.
  const auto missing = run_fxdesk({"--db", (folder.path / "no" / "such" / "events.sqlite").string(),
                                   "history", "CPI m/m", "--currency", "USD"});
  EXPECT_TRUE(missing.exited_with(2)) << missing.describe();
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(folder.path / "no"));
}

}  // namespace
}  // namespace cli_test
