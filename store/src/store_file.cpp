#include "store_file.hpp"

#include <string>
#include <system_error>
#include <thread>

#include "file_identity.hpp"
#include "folder_lock.hpp"
#include "repair.hpp"
#include "schema.hpp"
#include "store_check.hpp"

namespace fxstore::detail {
namespace {

namespace fs = std::filesystem;

bool may_become_store(FileKind kind) {
  return kind == FileKind::missing || kind == FileKind::empty || kind == FileKind::blank_database;
}

// Throws the refusal of a file that is not ours, or of a newer layout, before anything changes
// it.
void refuse_unless_ours(const fs::path& path, const FileIdentity& identity) {
  if (identity.kind == FileKind::folder)
    throw StoreError(path.string() + " is a folder, not an event store", SQLITE_CANTOPEN);
  if (identity.kind != FileKind::ours)
    throw StoreError(refusal(path, identity), SQLITE_NOTADB);
  try {
    refuse_newer_layout(identity.layout);
  } catch (const StoreError& error) {
    throw StoreError(path.string() + ": " + error.what(), error.code());
  }
}

void prepare_folder(const fs::path& path, bool create) {
  if (!path.has_parent_path())
    return;
  std::error_code error;
  if (fs::is_directory(path.parent_path(), error))
    return;
  if (!create) {
    throw StoreError("the folder of the event store " + path.string() + " does not exist",
                     SQLITE_CANTOPEN);
  }
  fs::create_directories(path.parent_path(), error);
  if (error)
    throw StoreError("cannot create the folder of the event store: " + error.message(), 0);
}

// Runs `statement` again while another connection holds the lock it needs: switching the
// journal mode does not always wait through the busy handler.
void execute_waiting(Connection& connection, const char* statement) {
  for (int attempt = 1;; ++attempt) {
    try {
      connection.execute(statement);
      return;
    } catch (const StoreError& error) {
      if (!is_busy(error) || attempt == 50)
        throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * std::min(attempt, 10)));
    }
  }
}

// Creates our store at `path` when, under the folder lock, it is still missing or empty: one
// process creates it while the others wait and then find it made.
void create_store(const fs::path& path) {
  const FolderLock creating(path.parent_path());
  if (!may_become_store(identify(path, busy_timeout_ms).kind))
    return;
  Connection connection(path, busy_timeout_ms, Access::create);
  // WAL: readers never wait for a writer, and a killed writer leaves only an unfinished log tail
  // that the next opening ignores.
  execute_waiting(connection, "PRAGMA journal_mode = WAL");
  bring_up_to_date(connection);
}

std::optional<Repair> repair_under_lock(const fs::path& path) {
  const FolderLock repairing(path.parent_path());
  // Another process may have repaired the file while this one waited for the lock.
  const FileIdentity identity = identify(path, busy_timeout_ms);
  refuse_unless_ours(path, identity);
  return repair_file(path, identity, busy_timeout_ms);
}

}  // namespace

OpenedFile open_store_file(const fs::path& path, const OpenOptions& options) {
  prepare_folder(path, options.create_folder);
  FileIdentity identity = identify(path, busy_timeout_ms);
  if (may_become_store(identity.kind)) {
    create_store(path);
    identity = identify(path, busy_timeout_ms);
  }
  refuse_unless_ours(path, identity);

  OpenedFile opened;
  bool damaged = identity.damaged;
  if (!damaged) {
    const Connection looking(path, busy_timeout_ms, Access::read_only);
    damaged = quick_problem(looking, path).has_value();
  }
  if (damaged)
    opened.repair = repair_under_lock(path);

  opened.connection = std::make_unique<Connection>(path, busy_timeout_ms, Access::read_write);
  Connection& connection = *opened.connection;
  if (connection.text_of("PRAGMA journal_mode") != "wal" &&
      sqlite3_db_readonly(connection.handle(), "main") == 0)
    execute_waiting(connection, "PRAGMA journal_mode = WAL");
  // synchronous=NORMAL syncs the log at checkpoints rather than at every commit: a power cut may
  // lose the last saves (they are fetched again on the next refresh) but never damages the
  // file, and a killed process loses nothing it committed.
  connection.execute("PRAGMA synchronous = NORMAL");
  connection.execute("PRAGMA foreign_keys = ON");
  bring_up_to_date(connection);
  return opened;
}

std::optional<Repair> repair_store_file(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error))
    throw StoreError("there is no event store at " + path.string(), SQLITE_CANTOPEN);
  return repair_under_lock(path);
}

}  // namespace fxstore::detail
