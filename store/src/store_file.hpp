#pragma once

// Opening the store's file: looked at before anything writes to it, created safely when
// missing, checked cheaply, repaired when damaged.

#include <filesystem>
#include <memory>
#include <optional>

#include "fxstore/event_store.hpp"
#include "sqlite.hpp"

namespace fxstore::detail {

// Long enough to outlast another process's save of a month; a writer then retries on its own.
inline constexpr int busy_timeout_ms = 5000;

struct OpenedFile {
  std::unique_ptr<Connection> connection;
  std::optional<Repair> repair;
};

/// Opens our store at `path`: refuses a file that is not ours or of a newer layout untouched,
/// creates a missing or empty one, repairs a damaged one, upgrades an older layout, and sets the
/// connection's modes.
[[nodiscard]] OpenedFile open_store_file(const std::filesystem::path& path,
                                         const OpenOptions& options);

/// Under the folder lock: the full check of our store at `path` and its repair; nothing when it
/// is sound. Throws StoreError for a file that is not ours or of a newer layout.
[[nodiscard]] std::optional<Repair> repair_store_file(const std::filesystem::path& path);

}  // namespace fxstore::detail
