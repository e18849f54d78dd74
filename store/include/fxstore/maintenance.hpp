#pragma once

/// @file
/// @brief Checking and repairing an event store on the user's request, without opening it for
/// use.
///
/// @code
///   const fxstore::CheckResult check = fxstore::check_store(path);
///   if (!check.problems.empty())
///     if (const auto repair = fxstore::repair_store(path))
///       show(fxstore::describe(*repair, path));
/// @endcode

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fxstore/event_store.hpp"
#include "fxstore/export.hpp"

namespace fxstore {

/// @brief What the full check of a store found.
struct CheckResult {
  /// @brief The layout version of the file.
  int layout = 0;
  /// @brief The problems found, at most 20; empty when the store is sound.
  std::vector<std::string> problems;
};

/// @brief Runs the full integrity check of the store at `path` without writing anything. A
/// PostgreSQL store (`path` a database address) is checked by its server: it is found sound once
/// it can be reached and its tables are an event store's of a layout this program reads.
/// @throws StoreError when the file is missing, is not one of our stores (code SQLITE_NOTADB)
/// or cannot be read.
[[nodiscard]] FXSTORE_API CheckResult check_store(const std::filesystem::path& path);

/// @brief Runs the full check of the store at `path` and repairs what it finds, as opening does
/// (indexes rebuilt in place, or the readable rows copied into a fresh store and the damaged
/// file kept aside). A store of an older layout is left at its layout. A PostgreSQL store has
/// nothing to repair here: it is checked, and nothing is returned.
/// @return what was done; empty when the store is sound
/// @throws StoreError when the file is missing, is not one of our stores, is of a newer layout
/// or cannot be written.
[[nodiscard]] FXSTORE_API std::optional<Repair> repair_store(const std::filesystem::path& path);

}  // namespace fxstore
