#pragma once

/// @file
/// @brief Where an event store lives: a SQLite file on this machine, or a PostgreSQL database a
/// desk shares.
///
/// @code
///   fxstore::EventStore mine("/home/ann/.local/share/fxdesk/events.sqlite");
///   fxstore::EventStore same("sqlite:/home/ann/.local/share/fxdesk/events.sqlite");
///   fxstore::EventStore desk("postgresql://ann@db.desk.example/fxdesk");
/// @endcode
///
/// A database address never carries its password: libpq reads it from `PGPASSFILE` (or
/// ~/.pgpass, readable by its owner only) or `PGPASSWORD`, so it never appears on a command
/// line, in a settings file or in a message.

#include <filesystem>
#include <string>
#include <string_view>

#include "fxstore/export.hpp"

namespace fxstore {

/// @brief The kind of store an address names.
enum class StoreKind : unsigned char {
  sqlite_file,  ///< a path, or "sqlite:" and a path
  postgresql,   ///< "postgresql://..." or "postgres://..."
};

/// @brief An address taken apart.
struct StoreAddress {
  StoreKind kind = StoreKind::sqlite_file;
  /// @brief The SQLite file; empty for a database.
  std::filesystem::path file;
  /// @brief The address libpq is given; empty for a file.
  std::string database;

  friend bool operator==(const StoreAddress&, const StoreAddress&) = default;
};

/// @brief True when `address` names a PostgreSQL database rather than a file.
[[nodiscard]] FXSTORE_API bool names_database(std::string_view address) noexcept;

/// @brief Takes `address` apart.
/// @throws StoreError (code 0) when a database address carries a password, with a message that
/// does not repeat it.
[[nodiscard]] FXSTORE_API StoreAddress parse_store_address(std::string_view address);

/// @brief `address` as a message may show it: a database address without its password and
/// parameters ("postgresql://ann@db.desk.example/fxdesk"); a file's path as it is.
[[nodiscard]] FXSTORE_API std::string shown_address(std::string_view address);

}  // namespace fxstore
