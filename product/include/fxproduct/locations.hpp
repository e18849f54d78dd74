#pragma once

/// @file
/// @brief Where fxdesk keeps its data: one folder and one event store for every front end.

#include <filesystem>
#include <string_view>

namespace fxproduct {

/// @brief The folder for fxdesk's data: `$XDG_DATA_HOME/fxdesk`, or `~/.local/share/fxdesk`
/// when that variable is unset or not an absolute path.
/// @throws std::runtime_error when neither variable gives an absolute path.
[[nodiscard]] std::filesystem::path data_folder();

/// @brief Which event store a front end reads and writes.
enum class StoreKind {
  live,  ///< releases fetched from the scraping service
  demo,  ///< the offline demo source's releases, kept apart from the live ones
};

/// @brief The event store file of `kind` in `data_folder()`: "events.sqlite" for live
/// releases, "demo-events.sqlite" for the demo's.
[[nodiscard]] std::filesystem::path default_store_path(StoreKind kind);

/// @brief Where the files fxdesk keeps about the event store at `store_address` go (the alert
/// journal, the backfill's resume record): for a SQLite store (a path or "sqlite:PATH"), its
/// file's own path, beside which they are named; for a database, a path in `data_folder()`
/// named after the database ("postgresql-" and 16 hex digits), the same for the same database
/// and never holding its address.
/// @throws fxstore::StoreError for a database address holding a password.
[[nodiscard]] std::filesystem::path local_store_path(std::string_view store_address);

}  // namespace fxproduct
