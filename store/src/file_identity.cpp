#include "file_identity.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>

#include "sqlite.hpp"

namespace fxstore::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t header_size = 100;
constexpr std::string_view database_magic{"SQLite format 3\0", 16};
// Where the header keeps the layout version and the application id (big-endian).
constexpr std::size_t user_version_offset = 60;
constexpr std::size_t application_id_offset = 68;

std::int32_t big_endian_at(const std::array<unsigned char, header_size>& header,
                           std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index)
    value = value << 8U | header[offset + index];
  return static_cast<std::int32_t>(value);
}

// The first bytes of the file; fewer when it is shorter.
//
// Read through SQLite's own file layer, not with open() and close(): closing any descriptor of a
// file drops every POSIX lock this process holds on it, the shared lock of its open connections
// included. Another process closing its last connection would then take the store for unused,
// and delete the write-ahead log and its index under our connections, which would go on reading
// an old snapshot and writing into a deleted log. SQLite's layer keeps such a descriptor open
// until the process's locks on the file are gone. The caller has seen a regular file here, so
// the blocking open cannot wait on a fifo.
std::size_t read_header(const fs::path& path, std::array<unsigned char, header_size>& header) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  // The layer reads its options after the name's end, so the name must be made by SQLite.
  const std::unique_ptr<const char, void (*)(const char*)> name(
      sqlite3_create_filename(path.c_str(), "", "", 0, nullptr),
      [](const char* made) { sqlite3_free_filename(made); });
  const std::unique_ptr<sqlite3_file, void (*)(sqlite3_file*)> file(
      static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile)), [](sqlite3_file* opened) {
        if (opened != nullptr && opened->pMethods != nullptr)
          opened->pMethods->xClose(opened);
        sqlite3_free(opened);
      });
  if (!name || !file)
    throw StoreError("cannot read the event store " + path.string() + ": out of memory",
                     SQLITE_NOMEM);
  std::memset(file.get(), 0, static_cast<std::size_t>(vfs->szOsFile));
  int opened_as = 0;
  const int opened = vfs->xOpen(vfs, name.get(), file.get(),
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &opened_as);
  if (opened != SQLITE_OK) {
    throw StoreError("cannot read the event store " + path.string() + ": " + sqlite3_errstr(opened),
                     SQLITE_CANTOPEN);
  }
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file.get(), &size) != SQLITE_OK)
    size = 0;
  const auto length = static_cast<std::size_t>(
      std::clamp<sqlite3_int64>(size, 0, static_cast<sqlite3_int64>(header_size)));
  if (length > 0 &&
      file->pMethods->xRead(file.get(), header.data(), static_cast<int>(length), 0) != SQLITE_OK)
    return 0;
  return length;
}

// The columns of `table`, empty when there is no such table.
std::set<std::string, std::less<>> columns_of(const Connection& connection,
                                              std::string_view table) {
  Statement query(connection, "SELECT name FROM pragma_table_info(?1)");
  query.bind(1, table);
  std::set<std::string, std::less<>> columns;
  while (query.step())
    columns.emplace(query.text(0));
  return columns;
}

bool has_all(const std::set<std::string, std::less<>>& columns,
             std::initializer_list<std::string_view> wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](std::string_view name) { return columns.contains(name); });
}

// A store written before the application id was set: our two tables with their columns.
bool has_our_tables(const Connection& connection) {
  return has_all(columns_of(connection, "events"),
                 {"event_key", "source", "page_id", "day", "minute", "time_text", "currency",
                  "name", "impact", "actual", "forecast", "previous", "first_seen", "last_seen"}) &&
         has_all(columns_of(connection, "revisions"),
                 {"event_id", "field", "old_value", "new_value", "changed_at"});
}

FileIdentity foreign(FileKind kind, std::string description) {
  FileIdentity identity;
  identity.kind = kind;
  identity.description = std::move(description);
  return identity;
}

// True when the file's write-ahead log holds pages, which may include a newer first page.
bool log_in_use(const fs::path& path) {
  fs::path log = path;
  log += "-wal";
  std::error_code error;
  const auto size = fs::file_size(log, error);
  return !error && size > 0;
}

FileIdentity identify_database(const fs::path& path, std::int32_t header_application_id,
                               int header_layout, int busy_timeout_ms) {
  FileIdentity identity;
  if (header_application_id == store_application_id && !log_in_use(path)) {
    // Our mark in a header no log overrides: ours, told without opening the database, which
    // could leave the database's companion files beside a store this version refuses.
    identity.kind = FileKind::ours;
    identity.marked = true;
    identity.layout = header_layout;
    return identity;
  }
  try {
    Connection connection(path, busy_timeout_ms, Access::read_only);
    // One snapshot for every read below: another process may be creating the store meanwhile.
    const Transaction snapshot(connection, Transaction::Kind::read);
    // Read through the database rather than from the header bytes: a store in write-ahead mode
    // may hold a newer first page in its log. Neither pragma reads the schema, so a newer
    // layout with statements this version cannot parse is still recognised.
    const auto application_id = std::stoll(connection.text_of("PRAGMA application_id"));
    identity.layout = std::stoi(connection.text_of("PRAGMA user_version"));
    if (application_id == store_application_id) {
      identity.kind = FileKind::ours;
      identity.marked = true;
      return identity;
    }
    if (application_id != 0)
      return foreign(FileKind::other_program, "a database of another program");
    if (identity.layout > 0 && has_our_tables(connection)) {
      identity.kind = FileKind::ours;
      return identity;
    }
    if (identity.layout == 0 && connection.text_of("SELECT count(*) FROM sqlite_schema") == "0") {
      identity.kind = FileKind::blank_database;
      return identity;
    }
    return foreign(FileKind::other_program, "a database of another program");
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
  }
  // The database cannot be read: only our own mark in its header makes it ours.
  if (header_application_id == store_application_id) {
    identity.kind = FileKind::ours;
    identity.marked = true;
    identity.damaged = true;
    identity.layout = header_layout;
    return identity;
  }
  return foreign(FileKind::not_a_database, "a damaged database of unknown origin");
}

}  // namespace

FileIdentity identify(const fs::path& path, int busy_timeout_ms) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found)
    return {};
  if (error) {
    throw StoreError("cannot look at the event store " + path.string() + ": " + error.message(),
                     SQLITE_CANTOPEN);
  }
  if (status.type() == fs::file_type::directory)
    return foreign(FileKind::folder, "a folder");
  if (status.type() != fs::file_type::regular)
    return foreign(FileKind::not_a_database, "not a regular file");

  std::array<unsigned char, header_size> header{};
  const std::size_t length = read_header(path, header);
  if (length == 0 && fs::file_size(path, error) == 0 && !error)
    return foreign(FileKind::empty, "");
  if (length < header_size ||
      std::memcmp(header.data(), database_magic.data(), database_magic.size()) != 0)
    return foreign(FileKind::not_a_database, "not a database");
  return identify_database(path, big_endian_at(header, application_id_offset),
                           big_endian_at(header, user_version_offset), busy_timeout_ms);
}

std::string refusal(const fs::path& path, const FileIdentity& identity) {
  return path.string() + " is not an event store (" + identity.description +
         "); it was left as it is";
}

}  // namespace fxstore::detail
