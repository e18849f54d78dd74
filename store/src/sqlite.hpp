#pragma once

// Small RAII owners of a database connection, its prepared statements and its transactions.
// Every failure becomes a StoreError carrying the database's primary result code, so callers can
// tell a busy store (retry) and an unreadable file (repair it) from the rest.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fxstore/store_error.hpp"

namespace fxstore::detail {

/// Throws the StoreError for result `code` of `db` (which may be null), prefixed by `what`.
[[noreturn]] void throw_error(sqlite3* db, int code, std::string_view what);

/// True when `error` came from a lock held by another connection.
[[nodiscard]] inline bool is_busy(const StoreError& error) noexcept {
  return error.code() == SQLITE_BUSY || error.code() == SQLITE_LOCKED;
}

/// True when `error` says the file is not a database or is damaged.
[[nodiscard]] inline bool is_unreadable(const StoreError& error) noexcept {
  return error.code() == SQLITE_NOTADB || error.code() == SQLITE_CORRUPT;
}

/// How a connection may use its file.
enum class Access : std::uint8_t {
  read_only,   ///< never writes, never creates: for looking at a file before it is trusted
  read_write,  ///< the file must exist
  create,      ///< the file is created when missing
};

class Connection {
 public:
  /// Opens the database file at `path` with `busy_timeout_ms` of waiting for locks.
  Connection(const std::filesystem::path& path, int busy_timeout_ms,
             Access access = Access::read_write);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Runs one or more statements that take no parameters.
  void execute(const char* sql);
  /// Runs `sql` and returns the first column of its first row as text (empty when none).
  [[nodiscard]] std::string text_of(const char* sql) const;
  [[nodiscard]] sqlite3* handle() const noexcept { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(const Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, as in SQL.
  void bind(int index, std::string_view text);
  void bind(int index, std::int64_t number);
  void bind(int index, std::optional<double> number);
  void bind_null(int index);

  /// The index of the named parameter `name` (":day"); throws when the statement has none.
  [[nodiscard]] int parameter(std::string_view name) const;
  /// Binds the named parameter `name` (":day").
  template <class Value>
  void bind(std::string_view name, Value&& value) {
    bind(parameter(name), std::forward<Value>(value));
  }

  /// Steps once: true while a row is ready, false when done.
  bool step();
  /// Steps a statement that returns no rows.
  void run();
  /// Makes the statement ready to run again (bindings are kept until rebound).
  void reset() noexcept;

  // Columns count from 0.
  [[nodiscard]] int column_count() const noexcept;
  [[nodiscard]] std::string_view text(int column) const noexcept;
  [[nodiscard]] std::int64_t integer(int column) const noexcept;
  [[nodiscard]] std::optional<double> real(int column) const noexcept;
  [[nodiscard]] bool is_null(int column) const noexcept;
  [[nodiscard]] sqlite3_stmt* handle() const noexcept { return statement_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

/// Resets `statement` when leaving a scope, so a statement left half-stepped by an exception
/// holds no read lock.
class ResetOnExit {
 public:
  explicit ResetOnExit(Statement& statement) noexcept : statement_(statement) {}
  ~ResetOnExit() { statement_.reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  Statement& statement_;
};

/// One transaction: begun on construction, rolled back on destruction unless `commit` ran, so an
/// exception anywhere inside leaves the file as it was.
class Transaction {
 public:
  enum class Kind : std::uint8_t {
    read,   ///< BEGIN: one state of the file for every query inside
    write,  ///< BEGIN IMMEDIATE: the write lock taken at once, so the work never deadlocks
  };
  Transaction(Connection& connection, Kind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace fxstore::detail
