#include "repair.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "schema.hpp"
#include "sqlite.hpp"
#include "store_check.hpp"

namespace fxstore::detail {
namespace {

namespace fs = std::filesystem;

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

bool taken(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored) || fs::exists(with_suffix(path, "-wal"), ignored);
}

// Renames `from` to `to`; false when `from` does not exist.
bool rename_or_throw(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error == std::errc::no_such_file_or_directory)
    return false;
  if (error)
    throw StoreError("cannot move the damaged event store aside: " + error.message(), 0);
  return true;
}

// Moves the file at `path` and its companions to a free ".unreadable-<time>" name.
fs::path move_aside(const fs::path& path) {
  const fs::path base = with_suffix(path, ".unreadable-" + utc_stamp());
  fs::path target = base;
  for (int number = 2; taken(target); ++number)
    target = with_suffix(base, "-" + std::to_string(number));
  rename_or_throw(path, target);
  for (const std::string_view companion : {"-wal", "-shm"})
    rename_or_throw(with_suffix(path, companion), with_suffix(target, companion));
  return target;
}

// Rebuilds every index inside one transaction and keeps the result only when the full check
// then passes; the file is as before otherwise (REINDEX cannot free an index page that is not
// a page any more).
bool rebuild_indexes(Connection& connection) {
  try {
    Transaction transaction(connection, Transaction::Kind::write);
    connection.execute("REINDEX");
    if (!full_check(connection, 1).empty())
      return false;
    transaction.commit();
    return true;
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    return false;
  }
}

// Copies the rows of `table` that can be read: forwards from the first row up to the damage,
// then backwards from the last row down to it. Returns how many were copied.
std::size_t copy_table(const Connection& damaged, Connection& fresh, std::string_view table) {
  if (!has_table(damaged, table))
    return 0;
  std::string columns;
  std::string parameters;
  {
    Statement names(damaged, "SELECT name FROM pragma_table_info(?1)");
    names.bind(1, table);
    while (names.step()) {
      columns += (columns.empty() ? "" : ", ") + sql_name(names.text(0));
      parameters += parameters.empty() ? "?" : ", ?";
    }
  }
  const std::string name = sql_name(table);
  Statement insert(
      fresh, "INSERT OR IGNORE INTO " + name + " (" + columns + ") VALUES (" + parameters + ")");
  std::size_t copied = 0;
  std::int64_t last_read = std::numeric_limits<std::int64_t>::min();
  for (const std::string_view order : {"", " DESC"}) {
    try {
      std::string select = "SELECT rowid, " + columns;
      select.append(" FROM ").append(name).append(" WHERE rowid > ?1 ORDER BY rowid").append(order);
      Statement rows(damaged, select);
      rows.bind(1, last_read);
      while (rows.step()) {
        if (order.empty())
          last_read = rows.integer(0);
        for (int column = 1; column < rows.column_count(); ++column)
          sqlite3_bind_value(insert.handle(), column, sqlite3_column_value(rows.handle(), column));
        insert.run();
        copied += static_cast<std::size_t>(sqlite3_changes(fresh.handle()));
      }
      if (order.empty())
        break;  // read to the end: nothing is left to read backwards
    } catch (const StoreError& error) {
      if (error.code() == SQLITE_ERROR)
        break;  // a table whose columns the damage changed: nothing of it can be copied
      if (!is_unreadable(error))
        throw;
    }
  }
  return copied;
}

// Copies what can be read of the store at `damaged` into a new file at `fresh`, of the same
// layout; the number of events copied.
std::size_t copy_readable_rows(const fs::path& damaged, const fs::path& fresh, int layout,
                               int busy_timeout_ms) {
  Connection target(fresh, busy_timeout_ms, Access::create);
  // A layout read from a damaged header may be anything.
  create_layout(target, std::clamp(layout, 1, current_schema_version));
  std::size_t events = 0;
  try {
    const Connection source(damaged, busy_timeout_ms, Access::read_only);
    Transaction transaction(target, Transaction::Kind::write);
    for (const std::string_view table : store_tables) {
      const std::size_t copied = copy_table(source, target, table);
      if (table == store_tables[0])
        events = copied;
    }
    // Revisions whose event was lost say nothing anyone can see.
    target.execute("DELETE FROM revisions WHERE event_id NOT IN (SELECT id FROM events)");
    transaction.commit();
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    // The damaged file cannot even be opened: the fresh store stays empty.
  }
  target.execute("PRAGMA journal_mode = WAL");
  return events;
}

}  // namespace

std::optional<Repair> repair_file(const fs::path& path, const FileIdentity& identity,
                                  int busy_timeout_ms) {
  Repair repair;
  if (identity.damaged) {
    repair.problem = "its tables cannot be read";
  } else {
    Connection connection(path, busy_timeout_ms, Access::read_write);
    const std::vector<std::string> problems = full_check(connection);
    if (problems.empty())
      return std::nullopt;
    repair.problem = problems.front();
    repair.every_event_kept = tables_readable(connection);
    if (repair.every_event_kept && rebuild_indexes(connection)) {
      repair.rebuilt_in_place = true;
      return repair;
    }
  }

  const fs::path fresh = with_suffix(path, ".recovering");
  for (const std::string_view leftover : {"", "-wal", "-shm", "-journal"}) {
    // A repair that was killed left it: made under the folder lock, by this program.
    std::error_code ignored;
    fs::remove(with_suffix(fresh, leftover), ignored);
  }
  repair.events_recovered = copy_readable_rows(path, fresh, identity.layout, busy_timeout_ms);
  SetAside aside;
  aside.moved_to = move_aside(path);
  aside.reason =
      (identity.damaged ? "cannot be read: " : "failed the integrity check: ") + repair.problem;
  std::error_code error;
  fs::rename(fresh, path, error);
  if (error)
    throw StoreError("cannot put the repaired event store in place: " + error.message(), 0);
  repair.set_aside = std::move(aside);
  return repair;
}

}  // namespace fxstore::detail
