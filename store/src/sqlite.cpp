/*
 * Wraps the SQLite C interface so that destructors release handles and failed calls are thrown as
 * StoreError. A Connection owns the database handle, a Statement borrows that handle for one
 * prepared query, and a Transaction rolls back unless it was committed. A statement is prepared,
 * bound, then stepped row by row or run to its end, and must be reset before it is bound again.
 * Parameters are numbered from 1, columns from 0.
 */
#include "sqlite.hpp"

#include <algorithm>
#include <array>

namespace fxstore::detail {

// The message is taken from the connection's latest error, so no other call on it may come between
// the failure and this one. The mask keeps the primary code: 266, a read error, becomes 10,
// SQLITE_IOERR.
void throw_error(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw StoreError(message, code & 0xff);
}

namespace {

int open_flags(Access access) noexcept {
  switch (access) {
    case Access::read_only:
      return SQLITE_OPEN_READONLY;
    // Without the create flag, a missing file is an error instead of a new empty store.
    case Access::read_write:
      return SQLITE_OPEN_READWRITE;
    case Access::create:
      break;
  }
  return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

}  // namespace

Connection::Connection(const std::filesystem::path& path, int busy_timeout_ms, Access access) {
  const int code = sqlite3_open_v2(path.c_str(), &db_, open_flags(access), nullptr);
  if (code != SQLITE_OK) {
    std::string message = "cannot open the event store " + path.string();
    // The text is built before the close, which frees the handle it is read from. The close is
    // needed here because the destructor does not run when a constructor throws.
    StoreError error(message + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)),
                     code & 0xff);
    sqlite3_close(db_);
    throw error;
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busy_timeout_ms);
}

Connection::~Connection() {
  // Unlike sqlite3_close, this accepts statements that are not finalized yet and frees the
  // connection after the last of them.
  sqlite3_close_v2(db_);
}

// Runs several statements in turn and stops at the first failure; outside a transaction, the
// earlier ones stay in effect.
void Connection::execute(const char* sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  if (code != SQLITE_OK)
    throw_error(db_, code, "store statement failed");
}

std::string Connection::text_of(const char* sql) const {
  Statement query(*this, sql);
  // Copied because the view dies with the query. No row, NULL and empty text all give an empty
  // string.
  return query.step() ? std::string(query.text(0)) : std::string();
}

Statement::Statement(const Connection& connection, std::string_view sql)
    : db_(connection.handle()) {
  // The length is passed, so the text needs no terminator. Only the first statement in it is
  // compiled.
  const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  if (code != SQLITE_OK)
    throw_error(db_, code, "cannot prepare a store statement");
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

void Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: the text is copied, so a temporary may be bound.
  const int code = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK)
    throw_error(db_, code, "cannot bind a store value");
}

void Statement::bind(int index, std::int64_t number) {
  const int code = sqlite3_bind_int64(statement_, index, number);
  if (code != SQLITE_OK)
    throw_error(db_, code, "cannot bind a store value");
}

// An empty optional is stored as NULL, which real() turns back into an empty optional.
void Statement::bind(int index, std::optional<double> number) {
  const int code = number ? sqlite3_bind_double(statement_, index, *number)
                          : sqlite3_bind_null(statement_, index);
  if (code != SQLITE_OK)
    throw_error(db_, code, "cannot bind a store value");
}

void Statement::bind_null(int index) {
  const int code = sqlite3_bind_null(statement_, index);
  if (code != SQLITE_OK)
    throw_error(db_, code, "cannot bind a store value");
}

int Statement::parameter(std::string_view name) const {
  // The database wants a terminated name; ours are short, so no allocation is needed.
  std::array<char, 64> terminated{};
  // One byte stays zero as the terminator: 63 characters fit, 64 are refused.
  if (name.size() >= terminated.size())
    throw StoreError("a store parameter name is too long: " + std::string(name), 0);
  std::copy(name.begin(), name.end(), terminated.begin());
  const int index = sqlite3_bind_parameter_index(statement_, terminated.data());
  // Parameters count from 1, so 0 means not found; the name must include its prefix, such as the
  // colon.
  if (index == 0)
    throw StoreError("a store statement has no parameter " + std::string(name), 0);
  return index;
}

bool Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW)
    return true;
  if (code == SQLITE_DONE)
    return false;
  // Ends the failed run so that the statement can be used again; the connection still holds the
  // error for the message.
  sqlite3_reset(statement_);
  throw_error(db_, code, "store statement failed");
}

void Statement::run() {
  while (step()) {
  }
  // Frees the statement for new bindings and ends its hold on the database; the old bindings stay
  // until replaced.
  reset();
}

void Statement::reset() noexcept {
  sqlite3_reset(statement_);
}

int Statement::column_count() const noexcept {
  return sqlite3_column_count(statement_);
}

std::string_view Statement::text(int column) const noexcept {
  // The text is fetched before its size because fetching may convert the value and change its
  // length. The view is valid only until the next step, reset or conversion of this column.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (data == nullptr)
    return {};
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t Statement::integer(int column) const noexcept {
  return sqlite3_column_int64(statement_, column);
}

std::optional<double> Statement::real(int column) const noexcept {
  // Checked first because SQLite reads NULL as 0.0, which would look like a real value.
  if (is_null(column))
    return std::nullopt;
  return sqlite3_column_double(statement_, column);
}

bool Statement::is_null(int column) const noexcept {
  // Ask before reading the column as another type; SQLite leaves the type undefined after a
  // conversion.
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
  // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
  // midway through the work.
  connection_.execute(kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // Called directly because execute() could throw out of a destructor. The result is ignored:
  // after some errors SQLite has already rolled back.
  if (open_)
    sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  open_ = false;
}

}  // namespace fxstore::detail
